// Resident memory of the program against a bare SDL window with a GL context. Each variant runs in a fresh process
// of this same program (so the libraries loaded cost all of them alike) and reports its own VmRSS (resident now)
// and VmHWM (the most it was resident) once it has drawn its frames:
// - the reference: a 1024 x 768 SDL window with a GL context that has cleared and swapped one frame;
// - the program at the title screen, after a second of main-loop iterations;
// - the program in a world: its game logic given the local test items and a 160 x 120 world (a background and
//   a foreground on every tile over three sheets, 100 drops) with the local avatar and 29 others, the title
//   screen's menu removed (its images stay cached, as after the way through the menus), then a second of
//   main-loop iterations drawing it.
// Rounds are interleaved and the median of each is printed. Goal: the world at most 1.25 times the reference.
// Under AddressSanitizer the figures measure its shadow memory, not the program.
#include <GL/gl.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include <malloc.h>

#include "bench/support/BenchWorld.h"
#include "bench/support/ChildProcess.h"
#include "bench/support/ProgramFolder.h"
#include "source/App.h"
#include "source/Component/GameLogicComponent.h"
#include "vantor/core/Entity.h"
#include "vantor/core/Logging.h"
#include "vantor/core/Services.h"
#include "vantor/platform/MainLoop.h"
#include "vantor/platform/ProgramPaths.h"
#include "vantor/platform/SdlBackend.h"

namespace
{
const int kRounds = 3;
const double kSettleMs = 1000;
constexpr int kAvatars = 30;

struct Memory
{
    long rssKb = -1;
    long hwmKb = -1;
    // Where the resident memory is, when the child reported.
    long heapKb = -1;         // malloc'ed and in use (arena and mapped chunks), the GL driver's own included
    long heapFreeKb = -1;     // free inside the arenas
    long driverTextKb = -1;   // resident pages of the GL driver and its compiler library
    long textureKb = -1;      // the program's own count of texture bytes it uploaded (none for the reference)
    long threads = -1;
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

bool IsDriverLibrary(const std::string& mappingLine)
{
    return mappingLine.find("/dri/") != std::string::npos || mappingLine.find("libLLVM") != std::string::npos;
}

// Sum of the Rss lines of the mappings of the driver's libraries.
long DriverResidentKb()
{
    std::ifstream smaps("/proc/self/smaps");
    std::string line;
    bool driver = false;
    long kb = 0;
    while (std::getline(smaps, line))
    {
        // A mapping's line starts with its address (lower-case hex); its fields start with a capital.
        if (!line.empty() && (std::isdigit(static_cast<unsigned char>(line[0])) || (line[0] >= 'a' && line[0] <= 'f')))
            driver = IsDriverLibrary(line);
        else if (driver && line.compare(0, 4, "Rss:") == 0)
            kb += std::atol(line.c_str() + 4);
    }
    return kb;
}

[[noreturn]] void Report(int fd, long textureBytes = -1)
{
    Memory memory;
    memory.rssKb = StatusFieldKb("VmRSS:");
    memory.hwmKb = StatusFieldKb("VmHWM:");
    const struct mallinfo2 heap = mallinfo2();
    memory.heapKb = long((heap.uordblks + heap.hblkhd) / 1024);
    memory.heapFreeKb = long(heap.fordblks / 1024);
    memory.driverTextKb = DriverResidentKb();
    memory.textureKb = textureBytes < 0 ? -1 : textureBytes / 1024;
    memory.threads = StatusFieldKb("Threads:");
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

int RunProgram(int fd, bool inWorld)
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
    if (inWorld && !BenchWorld::Enter(*AppInstance(), *GameLogicInstance(), kAvatars))
        return 1;
    if (!RunIterationsFor(kSettleMs))
        return 1;
    Report(fd, AppInstance()->GetTextureBytes());
    return 0;
}

struct Case
{
    const char* label;
    const char* mode;
};

// What the child reported; negative fields when it failed.
Memory MeasureOne(const Case& variant)
{
    Memory memory;
    return RunChild(variant.mode, memory) ? memory : Memory{};
}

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
        if (std::strcmp(argv[1], "title") == 0 || std::strcmp(argv[1], "world") == 0)
            return RunProgram(fd, std::strcmp(argv[1], "world") == 0);
        return 2;
    }

    const Case variants[] = {
        {"bare SDL window with a GL context (reference)", "bare"},
        {"program at the title screen", "title"},
        {"program in a world (30 avatars)", "world"},
    };
    const int count = int(sizeof(variants) / sizeof(variants[0]));
    std::vector<std::vector<Memory>> measured(static_cast<size_t>(count));
    // Interleaved rounds, so whatever else the machine does touches every variant alike.
    for (int round = 0; round < kRounds; round++)
    {
        for (int v = 0; v < count; v++)
        {
            const Memory memory = MeasureOne(variants[v]);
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
    const double referenceRss = double(median(0, &Memory::rssKb));
    const double referenceHwm = double(median(0, &Memory::hwmKb));
    std::printf("resident memory, median of %d processes each (ratio to the reference)\n", kRounds);
    for (int v = 0; v < count; v++)
    {
        const long r = median(v, &Memory::rssKb);
        const long h = median(v, &Memory::hwmKb);
        std::printf("  %-46s VmRSS %7.1f MiB (%.2fx)  VmHWM %7.1f MiB (%.2fx)\n", variants[v].label, mib(r),
                    double(r) / referenceRss, mib(h), double(h) / referenceHwm);
    }
    std::printf("where it is (MiB, medians): heap in use / free in the heap / GL driver and compiler library resident"
                " / textures the program uploaded / threads\n");
    for (int v = 0; v < count; v++)
    {
        const long texture = median(v, &Memory::textureKb);
        std::printf("  %-46s %6.1f / %5.1f / %6.1f / %5s / %ld\n", variants[v].label, mib(median(v, &Memory::heapKb)),
                    mib(median(v, &Memory::heapFreeKb)), mib(median(v, &Memory::driverTextKb)),
                    texture < 0 ? "-" : std::to_string(texture / 1024.0).substr(0, 4).c_str(),
                    median(v, &Memory::threads));
    }
    std::printf("  target: the program in a world <= 1.25x the reference\n");
    return 0;
}
