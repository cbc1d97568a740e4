// Resident memory of the program against a bare SDL window with a GL context. Each variant runs in a fresh process
// of this same program (so the libraries loaded cost all of them alike) and reports its own VmRSS (resident now)
// and VmHWM (the most it was resident) once it has drawn its frames:
// - the reference: a 1024 x 768 SDL window with a GL context that has cleared and swapped one frame;
// - the program at the title screen, after a second of main-loop iterations;
// - the program in a world: its game logic given the local test items and a 160 x 120 world (a background and
//   a foreground on every tile over three sheets, 100 drops) with the local avatar and 29 others, the title
//   screen's menu removed (its images stay cached, as after the way through the menus, the logo's without its
//   texture), then a second of main-loop iterations drawing it; once with the default search for a sound device
//   (SDL_AUDIODRIVER unset: on a machine without sound none opens, and the sound mixer is never loaded), as the
//   raw program has no sound, and once with a sound device open (dummy), which maps the mixer and its decoders;
// - the floor of that: a raw GL program drawing the same world frame. Before the rounds one child enters the world
//   as above, records one main-loop frame as GL receives it (bench/support/GLFrameRecorder.h) and writes its quads
//   and the pixels the quads sample of each texture to a temporary file; each raw child then opens the reference's
//   window, reads the file, builds the compact atlas replay of it (bench/support/AtlasReference.h; its texture
//   count is the atlases'), frees what it read and draws the replay for the same second. Also printed: how much of
//   its first picture matches the game's.
// Also printed: the resident pages by what is mapped (/proc/self/smaps), and what the world holds over the floor
// in each kind. Rounds are interleaved and the median of each is printed; a ratio is the median of the rounds'
// ratios, with their range. Goals: the world at most 1.25 times the reference and at most 1.03 times the floor,
// and the textures GL holds in the world (every texture of the context, counted from GL) no more than its images'
// own textures would hold (the program's count, which counts each image as the texture of its own it had before
// the atlas). A sky hidden under the world gives its textures back, which the build before the atlas never did:
// the line after adds them to that count, as what that build held for the same scene.
// Under AddressSanitizer the figures measure its shadow memory, not the program.
#include <GL/gl.h>
#include <SDL.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <malloc.h>

#include "bench/support/AtlasReference.h"
#include "bench/support/BenchWorld.h"
#include "bench/support/ChildProcess.h"
#include "bench/support/FrameFile.h"
#include "bench/support/GLFrameRecorder.h"
#include "bench/support/ProgramFolder.h"
#include "bench/support/ScreenPicture.h"
#include "source/App.h"
#include "source/Component/GameLogicComponent.h"
#include "source/render/Background.h"
#include "vantor/core/Entity.h"
#include "vantor/core/Logging.h"
#include "vantor/core/Services.h"
#include "vantor/media/ResourceManager.h"
#include "vantor/media/SurfaceAnim.h"
#include "vantor/platform/MainLoop.h"
#include "vantor/platform/ProgramPaths.h"
#include "vantor/platform/ScreenScaling.h"
#include "vantor/platform/SdlBackend.h"

namespace
{
const int kRounds = 5;
const double kSettleMs = 1000;
constexpr int kAvatars = 30;
// Names the frame file to the children that write and read it.
const char* const kFrameFileVariable = "VANTOR_MEMORY_BENCH_FRAME";

struct Memory
{
    long rssKb = -1;
    long hwmKb = -1;
    // Where the resident memory is, when the child reported.
    long heapKb = -1;        // malloc'ed and in use (arena and mapped chunks), the GL driver's own included
    long heapFreeKb = -1;    // free inside the arenas
    long driverTextKb = -1;  // resident pages of the GL driver and its compiler library
    // The resident pages of every mapping, by what is mapped (they add up to VmRSS, give or take the pages that
    // change while they are read).
    long anonymousKb = -1;     // the heap, anonymous maps (large blocks, thread stacks) and the stack
    long soundLibraryKb = -1;  // the sound libraries: SDL's back-ends (ALSA, PulseAudio), the mixer and its decoders
    long programKb = -1;       // the program's own file
    long otherLibraryKb = -1;  // every other file: the C and C++ runtimes, SDL, X, the GL dispatch, ...
    long textureKb = -1;       // the program's own count of texture bytes it uploaded (none for the reference): what
                               // its images would hold as textures of their own
    long heldTextureKb = -1;   // level 0 of every texture the GL context holds, 4 bytes a texel
    long skyTextureKb = -1;    // the sky images' own textures, held now or not
    long skyHeldKb = -1;       // the part of textureKb that is the sky's, held now
    long threads = -1;
    long pictureMatchPermille = -1;  // the raw replay's first picture against the game's
};

long StatusFieldKb(const std::string& name)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.compare(0, name.size(), name) == 0)
            return std::atol(line.c_str() + name.size());
    return -1;
}

bool IsDriverLibrary(const std::string& path)
{
    return path.find("/dri/") != std::string::npos || path.find("libLLVM") != std::string::npos;
}

bool IsSoundLibrary(const std::string& path)
{
    for (const char* part :
         {"libasound", "libpulse", "/pulseaudio/", "libSDL2_mixer", "libsndfile", "libFLAC", "libvorbis", "libogg",
          "libopus", "libmpg123", "libxmp", "libmodplug", "libfluidsynth", "libwavpack"})
        if (path.find(part) != std::string::npos)
            return true;
    return false;
}

// Sums the Rss lines of /proc/self/smaps by what each mapping maps.
void ResidentByMapping(Memory& memory)
{
    char exe[4096] = {};
    const ssize_t length = readlink("/proc/self/exe", exe, sizeof(exe) - 1);
    const std::string program = length > 0 ? std::string(exe, size_t(length)) : std::string();
    std::ifstream smaps("/proc/self/smaps");
    std::string line;
    long* kind = nullptr;
    memory.driverTextKb = memory.anonymousKb = memory.soundLibraryKb = memory.programKb = memory.otherLibraryKb = 0;
    while (std::getline(smaps, line))
    {
        // A mapping's line starts with its address (lower-case hex); its fields start with a capital.
        if (!line.empty() && (std::isdigit(static_cast<unsigned char>(line[0])) || (line[0] >= 'a' && line[0] <= 'f')))
        {
            // Address, permissions, offset, device, inode, then the path (none for an anonymous map).
            std::istringstream fields(line);
            std::string skipped, path;
            for (int i = 0; i < 5; i++)
                fields >> skipped;
            std::getline(fields >> std::ws, path);
            if (path.empty() || path[0] == '[')
                kind = &memory.anonymousKb;
            else if (IsDriverLibrary(path))
                kind = &memory.driverTextKb;
            else if (IsSoundLibrary(path))
                kind = &memory.soundLibraryKb;
            else if (path == program)
                kind = &memory.programKb;
            else
                kind = &memory.otherLibraryKb;
        }
        else if (kind && line.compare(0, 4, "Rss:") == 0)
        {
            *kind += std::atol(line.c_str() + 4);
        }
    }
}

// Names are handed out from 1 up; far more than any of the children makes.
constexpr GLuint kMostTextureNames = 65536;

long HeldTextureKb()
{
    long bytes = 0;
    for (GLuint name = 1; name < kMostTextureNames; name++)
    {
        if (!glIsTexture(name))
            continue;
        // A name made for another target does not bind to this one: each is asked on its own.
        GLint width = 0, height = 0;
        for (const GLenum target : {GLenum(GL_TEXTURE_2D), GLenum(GL_TEXTURE_RECTANGLE_ARB)})
        {
            while (glGetError() != GL_NO_ERROR)
            {
            }
            glBindTexture(target, name);
            if (glGetError() != GL_NO_ERROR)
                continue;
            glGetTexLevelParameteriv(target, 0, GL_TEXTURE_WIDTH, &width);
            glGetTexLevelParameteriv(target, 0, GL_TEXTURE_HEIGHT, &height);
            break;
        }
        bytes += long(width) * long(height) * 4;
    }
    return bytes / 1024;
}

// The textures of their own the sky's cached images have when they are shown (they keep their sizes when they give
// their textures back), and what of them they hold now.
void CountSkyTextures(long& ownKb, long& heldKb)
{
    ownKb = heldKb = 0;
    ResourceManager* cache = GetResourceManager();
    for (const char* name : {kSunImage, kHillImages[0], kHillImages[1], kHillImages[2], kCloudImage})
        if (SurfaceAnim* image = cache ? cache->FindSurfaceAnim(name) : nullptr)
        {
            ownKb += long(image->GetTextureWidth()) * image->GetTextureHeight() * 4 / 1024;
            heldKb += image->GetTextureBytes() / 1024;
        }
}

[[noreturn]] void Report(int fd, long textureBytes = -1, long pictureMatchPermille = -1, bool countSky = false)
{
    Memory memory;
    memory.rssKb = StatusFieldKb("VmRSS:");
    memory.hwmKb = StatusFieldKb("VmHWM:");
    const struct mallinfo2 heap = mallinfo2();
    memory.heapKb = long((heap.uordblks + heap.hblkhd) / 1024);
    memory.heapFreeKb = long(heap.fordblks / 1024);
    ResidentByMapping(memory);
    memory.textureKb = textureBytes < 0 ? -1 : textureBytes / 1024;
    memory.heldTextureKb = SDL_GL_GetCurrentContext() ? HeldTextureKb() : -1;
    memory.threads = StatusFieldKb("Threads:");
    memory.pictureMatchPermille = pictureMatchPermille;
    if (countSky)
        CountSkyTextures(memory.skyTextureKb, memory.skyHeldKb);
    ReportToParent(fd, memory);
}

int RunBareWindow(int fd)
{
    if (!OpenBareWindowAndDrawOneFrame())
        return 1;
    glFinish();
    Report(fd);
}

bool RunIterationsFor(double ms)
{
    const auto start = std::chrono::steady_clock::now();
    while (std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() < ms)
        if (!RunIteration())
            return false;
    return true;
}

// One main-loop frame as GL receives it, the textures it samples and the picture it left, into the frame file.
bool RecordWorldFrame()
{
    const char* path = std::getenv(kFrameFileVariable);
    GLFrameRecorder& recorder = GLFrameRecorder::Get();
    recorder.StartRecording();
    const bool ran = RunIteration();
    recorder.StopRecording();
    if (path == nullptr || !ran || recorder.Quads().empty())
        return false;
    RecordedFrame frame;
    frame.width = GetScreenWidth();
    frame.height = GetScreenHeight();
    frame.quads = recorder.Quads();
    frame.images = ReadSampledTexturesOf(frame.quads);
    frame.picture = ReadScreen(frame.width, frame.height);
    return FrameFile::Write(path, frame);
}

enum class ProgramMode
{
    Title,
    World,
    RecordWorld,
};

// The replay into a 2D projection of the frame's size, as the program's frames are drawn.
void DrawReplay(const AtlasReference& replay, int width, int height)
{
    glViewport(0, 0, width, height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, width, height, 0, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    replay.Draw();
}

int RunRawFrame(int fd)
{
    const char* path = std::getenv(kFrameFileVariable);
    if (path == nullptr || !OpenBareWindowAndDrawOneFrame())
        return 1;
    SDL_Window* window = SDL_GL_GetCurrentWindow();
    auto frame = std::make_unique<RecordedFrame>();
    if (!FrameFile::Read(path, *frame))
        return 1;
    const AtlasReference replay(frame->quads, frame->images, AtlasLayout::Compact);
    if (!replay.IsValid())
        return 1;
    const int width = frame->width, height = frame->height;
    DrawReplay(replay, width, height);
    glFinish();
    const long match = long(1000.0 * MatchingShare(ReadScreen(width, height), frame->picture) + 0.5);
    // What it read goes back to the system, as the program's main loop returns its freed heap.
    frame.reset();
    malloc_trim(0);
    const auto start = std::chrono::steady_clock::now();
    while (std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() < kSettleMs)
    {
        DrawReplay(replay, width, height);
        SDL_GL_SwapWindow(window);
        SDL_Delay(16);
    }
    glFinish();
    Report(fd, long(replay.TextureBytes()), match);
}

int RunProgram(int fd, ProgramMode mode)
{
    ProgramFolder folder;
    if (folder.Path().empty())
        return 1;
    SetProgramDirectoryOverride(folder.Path());
    SetDebugOutputSink([](const char*) {});
    SdlBackend backend;
    InstallPlatformBackend(&backend);
    if (!StartUp("") || !RunIteration() || !AppInstance() || !GameLogicInstance())
        return 1;
    if (mode != ProgramMode::Title && !BenchWorld::Enter(*AppInstance(), *GameLogicInstance(), kAvatars))
        return 1;
    if (!RunIterationsFor(kSettleMs))
        return 1;
    if (mode == ProgramMode::RecordWorld && !RecordWorldFrame())
        return 1;
    Report(fd, AppInstance()->GetTextureBytes(), -1, true);
    return 0;
}

struct Case
{
    const char* label;
    const char* mode;
    const char* audioDriver;  // SDL_AUDIODRIVER; null: unset
};

// What the child reported; negative fields when it failed. Children see the frame file's path.
Memory MeasureOne(const Case& variant, const std::string& frameFile)
{
    Memory memory;
    auto prepare = [&frameFile, &variant] {
        setenv(kFrameFileVariable, frameFile.c_str(), 1);
        if (variant.audioDriver)
            setenv("SDL_AUDIODRIVER", variant.audioDriver, 1);
        else
            unsetenv("SDL_AUDIODRIVER");
    };
    return RunChild(variant.mode, memory, prepare) ? memory : Memory{};
}

// A temporary file's name for the recorded frame; the file goes again with the object.
class TemporaryFile
{
public:
    TemporaryFile()
    {
        char pattern[] = "/tmp/vantor_frame.XXXXXX";
        const int fd = mkstemp(pattern);
        if (fd < 0)
            return;
        close(fd);
        m_path = pattern;
    }
    ~TemporaryFile()
    {
        if (!m_path.empty())
            unlink(m_path.c_str());
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    // Empty when no file could be made.
    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
};

long Median(std::vector<long> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}
}  // namespace

int main(int argc, char** argv)
{
    if (argc == 3)
    {
        const int fd = std::atoi(argv[2]);
        if (std::strcmp(argv[1], "bare") == 0)
            return RunBareWindow(fd);
        if (std::strcmp(argv[1], "raw") == 0)
            return RunRawFrame(fd);
        if (std::strcmp(argv[1], "title") == 0)
            return RunProgram(fd, ProgramMode::Title);
        if (std::strcmp(argv[1], "world") == 0)
            return RunProgram(fd, ProgramMode::World);
        if (std::strcmp(argv[1], "record") == 0)
            return RunProgram(fd, ProgramMode::RecordWorld);
        return 2;
    }

    const TemporaryFile frameFile;
    if (frameFile.Path().empty() || MeasureOne(Case{"record", "record", nullptr}, frameFile.Path()).rssKb <= 0)
    {
        std::fprintf(stderr, "the world frame could not be recorded\n");
        return 1;
    }
    const Case variants[] = {
        {"bare SDL window with a GL context (reference)", "bare", nullptr},
        {"raw GL program drawing the world frame", "raw", nullptr},
        {"program at the title screen", "title", nullptr},
        {"program in a world (30 avatars)", "world", nullptr},
        {"program in a world, sound device open (dummy)", "world", "dummy"},
    };
    const int count = int(sizeof(variants) / sizeof(variants[0]));
    std::vector<std::vector<Memory>> measured(static_cast<size_t>(count));
    // Interleaved rounds, so whatever else the machine does touches every variant alike.
    for (int round = 0; round < kRounds; round++)
    {
        for (int v = 0; v < count; v++)
        {
            const Memory memory = MeasureOne(variants[v], frameFile.Path());
            if (memory.rssKb <= 0 || memory.hwmKb <= 0)
            {
                std::fprintf(stderr, "%s: the child failed\n", variants[v].label);
                return 1;
            }
            measured[size_t(v)].push_back(memory);
        }
    }
    // The median of one field over a variant's processes.
    auto median = [&measured](int v, long Memory::*field) {
        std::vector<long> values;
        for (const Memory& m : measured[size_t(v)])
            values.push_back(m.*field);
        return Median(values);
    };
    auto mib = [](long kb) { return double(kb) / 1024.0; };
    const int worldRow = 3, floorRow = 1;
    // The median of the rounds' ratios of one field of two variants, and their range.
    struct Ratio
    {
        double median, low, high;
    };
    auto ratio = [&measured](int v, int to, long Memory::*field) {
        std::vector<double> values;
        for (size_t round = 0; round < measured[size_t(v)].size(); round++)
            values.push_back(double(measured[size_t(v)][round].*field) / double(measured[size_t(to)][round].*field));
        std::sort(values.begin(), values.end());
        return Ratio{values[values.size() / 2], values.front(), values.back()};
    };
    std::printf("resident memory, median of %d processes each (ratio to the reference: median of the rounds' ratios,"
                " their range)\n",
                kRounds);
    for (int v = 0; v < count; v++)
    {
        const Ratio r = ratio(v, 0, &Memory::rssKb), h = ratio(v, 0, &Memory::hwmKb);
        std::printf("  %-46s VmRSS %7.1f MiB (%.2fx, %.2f-%.2f)  VmHWM %7.1f MiB (%.2fx, %.2f-%.2f)\n",
                    variants[v].label, mib(median(v, &Memory::rssKb)), r.median, r.low, r.high,
                    mib(median(v, &Memory::hwmKb)), h.median, h.low, h.high);
    }
    std::printf("where it is (MiB, medians): heap in use / free in the heap / GL driver and compiler library resident"
                " / textures the program uploaded / textures GL holds / threads\n");
    for (int v = 0; v < count; v++)
    {
        const long texture = median(v, &Memory::textureKb);
        std::printf("  %-46s %6.1f / %5.1f / %6.1f / %5s / %5.2f / %ld\n", variants[v].label,
                    mib(median(v, &Memory::heapKb)), mib(median(v, &Memory::heapFreeKb)),
                    mib(median(v, &Memory::driverTextKb)),
                    texture < 0 ? "-" : std::to_string(texture / 1024.0).substr(0, 4).c_str(),
                    mib(median(v, &Memory::heldTextureKb)), median(v, &Memory::threads));
    }
    std::printf("resident by what is mapped (MiB, medians): heap and anonymous maps / GL driver and compiler library /"
                " sound libraries / the program's file / other files\n");
    long Memory::*const mappings[] = {&Memory::anonymousKb, &Memory::driverTextKb, &Memory::soundLibraryKb,
                                      &Memory::programKb, &Memory::otherLibraryKb};
    for (int v = 0; v < count; v++)
    {
        std::printf("  %-46s", variants[v].label);
        for (size_t m = 0; m < sizeof(mappings) / sizeof(mappings[0]); m++)
            std::printf("%s%6.2f", m == 0 ? " " : " / ", mib(median(v, mappings[m])));
        std::printf("\n");
    }
    // What the world holds over the floor in each kind of mapping: the median of the rounds' differences.
    std::printf("  the program in a world over the raw program (MiB, median of the rounds' differences):");
    for (size_t m = 0; m < sizeof(mappings) / sizeof(mappings[0]); m++)
    {
        std::vector<long> differences;
        for (size_t round = 0; round < measured[size_t(worldRow)].size(); round++)
            differences.push_back(measured[size_t(worldRow)][round].*mappings[m] -
                                  measured[size_t(floorRow)][round].*mappings[m]);
        std::printf("%s%+.2f", m == 0 ? " " : " / ", mib(Median(differences)));
    }
    std::printf("\n");
    std::printf("  the raw replay's first picture matches the game's world frame in %.1f%% of pixels\n",
                double(median(floorRow, &Memory::pictureMatchPermille)) / 10.0);
    const Ratio worldRss = ratio(worldRow, floorRow, &Memory::rssKb);
    const Ratio worldHwm = ratio(worldRow, floorRow, &Memory::hwmKb);
    std::printf("the program in a world against the raw program drawing its frame (the floor): VmRSS %.1f / %.1f MiB"
                " (%.3fx, rounds %.3f-%.3f), VmHWM %.3fx (rounds %.3f-%.3f)\n",
                mib(median(worldRow, &Memory::rssKb)), mib(median(floorRow, &Memory::rssKb)), worldRss.median,
                worldRss.low, worldRss.high, worldHwm.median, worldHwm.low, worldHwm.high);
    std::printf("  target: the program in a world <= 1.25x the reference and <= 1.03x the floor\n");
    std::vector<double> heldRatios;
    for (const Memory& m : measured[size_t(worldRow)])
        heldRatios.push_back(double(m.heldTextureKb) / double(m.textureKb));
    std::sort(heldRatios.begin(), heldRatios.end());
    std::printf(
        "textures GL holds in a world against its images' own textures (as the build before the atlas held them):"
        " %.2f / %.2f MiB (%.2fx, rounds %.2f-%.2f)\n",
        mib(median(worldRow, &Memory::heldTextureKb)), mib(median(worldRow, &Memory::textureKb)),
        heldRatios[heldRatios.size() / 2], heldRatios.front(), heldRatios.back());
    std::vector<double> beforeRatios;
    for (const Memory& m : measured[size_t(worldRow)])
        beforeRatios.push_back(double(m.heldTextureKb) / double(m.textureKb - m.skyHeldKb + m.skyTextureKb));
    std::sort(beforeRatios.begin(), beforeRatios.end());
    std::printf("  the same against what the build before the atlas held, the sky's %.2f MiB included (held now: %.2f"
                " MiB): %.2fx (rounds %.2f-%.2f)\n",
                mib(median(worldRow, &Memory::skyTextureKb)), mib(median(worldRow, &Memory::skyHeldKb)),
                beforeRatios[beforeRatios.size() / 2], beforeRatios.front(), beforeRatios.back());
    std::printf("  target: no more than 1x\n");
    return 0;
}
