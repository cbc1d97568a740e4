// A window at the 60 fps frame cap: what the program's main loop costs while it waits for the next frame, and
// what each idle screen costs against a raw GL program showing the same picture at the same rate.
//
// 1. The title screen (its sky, sun, hills, clouds and menu): one frame is recorded as GL receives it and replayed
//    by the raw loop from two texture atlases (bench/support/AtlasReference.h).
// 2. The world select screen (the field, the buttons and two world floaters), entered from the title, likewise.
// 3. The loop's wait: the game with nothing on the screen (the screens' entities taken away), so each frame is a
//    clear and a swap; against a raw loop that clears and swaps at 60 fps, sleeping the same way.
// 4. A world with 30 avatars (bench/support/BenchWorld.h), entered from the title as a player does, likewise.
// 5. The same world in a fresh process of this program whose environment holds no allocator tuning variables
//    (MALLOC_*, GLIBC_TUNABLES): the program's own heap settings alone, as a player starts it.
// For each: CPU time of the whole process (the software renderer's threads included) and of the main thread, per
// frame, over 2 s each, the game and the raw loop in turn (in alternating slices of 1/4 s) for 5 rounds; the ratios
// game / raw are the median of the rounds' ratios, with their range. Goals for the idle screens: main thread at most
// 1.3 times the raw program's in every round. Also how evenly the title's frames come (each interval against the
// cap's 1/60 s).
// "only <title|select|world> <game|raw> <seconds>" runs one screen's game or raw loop alone, for a profiler.

#include <GL/gl.h>
#include <time.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <functional>
#include <thread>
#include <vector>

#include "bench/support/AtlasReference.h"
#include "bench/support/BenchShutDown.h"
#include "bench/support/BenchWorld.h"
#include "bench/support/ChildProcess.h"
#include "bench/support/GLFrameRecorder.h"
#include "bench/support/ProgramFolder.h"
#include "source/gui/WorldSelectMenu.h"
#include "vantor/audio/AudioManager.h"
#include "vantor/core/BaseApp.h"
#include "vantor/core/Entity.h"
#include "vantor/core/Logging.h"
#include "vantor/core/Services.h"
#include "vantor/gamepad/GamepadManager.h"
#include "vantor/media/RenderBatcher.h"
#include "vantor/media/Surface.h"
#include "vantor/platform/MainLoop.h"
#include "vantor/platform/Ortho2D.h"
#include "vantor/platform/PlatformBackend.h"
#include "vantor/platform/ProgramPaths.h"
#include "vantor/platform/SdlBackend.h"

namespace
{
using Clock = std::chrono::steady_clock;
constexpr double kSeconds = 2.0;
constexpr int kRounds = 5;
// A round's game and raw time come in alternating slices, so that both meet the same load from other programs.
constexpr int kSlices = 8;
constexpr double kFrameMs = 1000.0 / 60.0;
constexpr int32_t kAvatars = 30;

double CpuSeconds(clockid_t clock)
{
    timespec now{};
    clock_gettime(clock, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

struct Load
{
    double process = 0;  // CPU seconds per frame
    double mainThread = 0;
    double framesPerSecond = 0;
};

// CPU and wall time of some slices of a loop and the frames they made.
struct Totals
{
    double process = 0, mainThread = 0, wall = 0;
    int64_t frames = 0;

    // Per frame: a loop that falls behind the cap shows fewer frames, not less work.
    Load PerFrame() const
    {
        const double perFrame = frames > 0 ? 1.0 / double(frames) : 0.0;
        return {process * perFrame, mainThread * perFrame, wall > 0 ? double(frames) / wall : 0.0};
    }
};

// Runs iterations (one frame each) for the given time and adds what they used.
void Measure(const std::function<bool()>& iteration, double seconds, Totals& totals)
{
    const Clock::time_point start = Clock::now();
    const double process = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID), thread = CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
    while (Clock::now() - start < std::chrono::duration<double>(seconds))
    {
        if (!iteration())
            break;
        totals.frames++;
    }
    totals.wall += std::chrono::duration<double>(Clock::now() - start).count();
    totals.process += CpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - process;
    totals.mainThread += CpuSeconds(CLOCK_THREAD_CPUTIME_ID) - thread;
}

// A raw program's frame loop: draw, swap, read the window's events (as any program with a window must), then sleep
// until 1 ms before the next frame and yield until it.
class RawLoop
{
public:
    RawLoop(PlatformBackend& backend, std::function<void()> draw) : m_backend(backend), m_draw(std::move(draw)) {}

    bool operator()()
    {
        m_draw();
        m_backend.SwapBuffers();
        PlatformEvent event;
        while (m_backend.PollEvent(event))
        {}
        const Clock::time_point now = Clock::now();
        if (m_next < now)
            m_next = now;
        std::this_thread::sleep_until(m_next - std::chrono::milliseconds(1));
        while (Clock::now() < m_next)
            std::this_thread::yield();
        m_next += std::chrono::microseconds(int64_t(kFrameMs * 1000));
        return true;
    }

private:
    PlatformBackend& m_backend;
    std::function<void()> m_draw;
    Clock::time_point m_next = Clock::now();
};

// A screen measured in turn with the raw program showing its picture, round by round.
struct SceneLoads
{
    Load game[kRounds];
    Load raw[kRounds];
};

// The game and a raw loop drawing with rawDraw, kSeconds each per round in alternating slices, for kRounds rounds.
SceneLoads MeasureInTurn(PlatformBackend& backend, const std::function<void()>& rawDraw,
                         const std::function<void()>& beforeGameSlice)
{
    SceneLoads loads;
    for (int round = 0; round < kRounds; round++)
    {
        Totals game, raw;
        for (int slice = 0; slice < kSlices; slice++)
        {
            if (beforeGameSlice)
                beforeGameSlice();
            Measure([] { return RunIteration(); }, kSeconds / kSlices, game);
            RawLoop loop(backend, rawDraw);
            Measure(loop, kSeconds / kSlices, raw);
            Surface::ResetBoundTexture();
        }
        loads.game[round] = game.PerFrame();
        loads.raw[round] = raw.PerFrame();
    }
    return loads;
}

// One frame of the game as GL receives it; then the game and that frame replayed by the raw loop from atlases, in
// turn.
SceneLoads MeasureScene(BaseApp& app, PlatformBackend& backend, DrawCallCounts& counts, size_t& quads,
                        const std::function<void()>& beforeGameSlice = {})
{
    GLFrameRecorder& recorder = GLFrameRecorder::Get();
    recorder.ResetCounts();
    recorder.StartRecording();
    app.RenderFrame();
    GetSharedBatcher().Flush();
    recorder.StopRecording();
    counts = recorder.Counts();
    quads = recorder.Quads().size();
    AtlasReference atlas(recorder.Quads());
    return MeasureInTurn(
        backend,
        [&atlas] {
            EnterOrtho2D();
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            atlas.Draw();
        },
        beforeGameSlice);
}

// The allocator tuning variables of this environment, "NAME=value" each.
std::vector<std::string> TuningVariables()
{
    std::vector<std::string> found;
    for (char** variable = environ; *variable; variable++)
        if (std::strncmp(*variable, "MALLOC_", 7) == 0 || std::strncmp(*variable, "GLIBC_TUNABLES=", 15) == 0)
            found.push_back(*variable);
    return found;
}

void RemoveTuningVariables()
{
    for (const std::string& variable : TuningVariables())
        unsetenv(variable.substr(0, variable.find('=')).c_str());
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The median of the rounds' ratios game / raw, with their range, for the process and the main thread per frame.
void PrintRow(const char* name, const SceneLoads& loads)
{
    std::vector<double> game, raw, process, thread, gameRate, rawRate;
    for (int round = 0; round < kRounds; round++)
    {
        const Load& g = loads.game[round];
        const Load& r = loads.raw[round];
        game.push_back(g.mainThread * 1000.0);
        raw.push_back(r.mainThread * 1000.0);
        gameRate.push_back(g.framesPerSecond);
        rawRate.push_back(r.framesPerSecond);
        process.push_back(r.process > 0 ? g.process / r.process : 0.0);
        thread.push_back(r.mainThread > 0 ? g.mainThread / r.mainThread : 0.0);
    }
    std::printf("%-30s process ratio %.2f (%.2f-%.2f), main thread %.3f ms (raw %.3f), ratio %.2f (%.2f-%.2f),"
                " fps %.1f (raw %.1f)\n",
                name, Median(process), *std::min_element(process.begin(), process.end()),
                *std::max_element(process.begin(), process.end()), Median(game), Median(raw), Median(thread),
                *std::min_element(thread.begin(), thread.end()), *std::max_element(thread.begin(), thread.end()),
                Median(gameRate), Median(rawRate));
}

// The game started on its own window, the world entered, and the world and its raw replay measured.
bool MeasureWorld(PlatformBackend& backend, SceneLoads& out, DrawCallCounts& counts, size_t& quads)
{
    BaseApp& app = *GetLiveBaseApp();
    if (!AppInstance() || !GameLogicInstance() || !BenchWorld::Enter(*AppInstance(), *GameLogicInstance(), kAvatars))
        return false;
    for (int i = 0; i < 60; ++i)
        RunIteration();
    out = MeasureScene(app, backend, counts, quads);
    return true;
}

// The program started in its own folder on the SDL backend, quiet, then run until its frame cap holds and the
// title screen has slid in; false (with the reason on stderr) when it could not start.
bool StartProgram(const ProgramFolder& folder, SdlBackend& backend)
{
    if (folder.Path().empty())
    {
        std::fprintf(stderr, "IdleWindowBench: no program folder\n");
        return false;
    }
    SetProgramDirectoryOverride(folder.Path());
    SetDebugOutputSink([](const char*) {});
    InstallPlatformBackend(&backend);
    if (!StartUp(""))
    {
        std::fprintf(stderr, "start-up failed\n");
        return false;
    }
    for (int i = 0; i < 90; ++i)
        RunIteration();
    return true;
}

// In a fresh process (the environment already cleaned by the parent): start-up, the world, its figures to fd.
int RunWorldChild(int fd)
{
    ProgramFolder folder;
    SdlBackend backend;
    if (!StartProgram(folder, backend))
        return 1;
    if (Entity* gui = GetLiveBaseApp()->GetEntityRoot()->FindEntityByName("GUI"))
        gui->DeleteAllChildren();
    SceneLoads loads;
    DrawCallCounts counts;
    size_t quads = 0;
    if (!MeasureWorld(backend, loads, counts, quads))
        return 1;
    ReportToParent(fd, loads);
}

// "only <title|select|world> <game|raw> <seconds>": one screen's loop alone for that long, for a profiler.
int RunOnly(const std::string& screen, const std::string& loopName, double seconds)
{
    ProgramFolder folder;
    SdlBackend backend;
    if (!StartProgram(folder, backend))
        return 1;
    BaseApp& app = *GetLiveBaseApp();
    Entity* gui = app.GetEntityRoot()->FindEntityByName("GUI");
    if (screen == "select")
    {
        gui->DeleteAllChildren();
        if (!CreateWorldSelectMenu(gui, "default|START\nadd_floater|HOME|0|1\nadd_floater|BUSY|12|1\n"))
            return 1;
        for (int i = 0; i < 240; ++i)
            RunIteration();
    }
    else if (screen == "world")
    {
        gui->DeleteAllChildren();
        if (!AppInstance() || !GameLogicInstance() ||
            !BenchWorld::Enter(*AppInstance(), *GameLogicInstance(), kAvatars))
            return 1;
        for (int i = 0; i < 60; ++i)
            RunIteration();
    }
    GLFrameRecorder& recorder = GLFrameRecorder::Get();
    recorder.StartRecording();
    app.RenderFrame();
    GetSharedBatcher().Flush();
    recorder.StopRecording();
    AtlasReference atlas(recorder.Quads());
    Surface::ResetBoundTexture();
    RawLoop raw(backend, [&atlas] {
        EnterOrtho2D();
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        atlas.Draw();
    });
    Totals totals;
    if (loopName == "raw")
        Measure(raw, seconds, totals);
    else
        Measure([] { return RunIteration(); }, seconds, totals);
    const Load load = totals.PerFrame();
    std::printf("%s %s: main thread %.3f ms per frame, process %.3f ms, %.1f fps\n", screen.c_str(), loopName.c_str(),
                load.mainThread * 1000.0, load.process * 1000.0, load.framesPerSecond);
    ShutDownBenchApp(backend);
    return 0;
}
}  // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "world") == 0)
        return RunWorldChild(std::atoi(argv[2]));
    if (argc == 5 && std::strcmp(argv[1], "only") == 0)
        return RunOnly(argv[2], argv[3], std::atof(argv[4]));
    const std::vector<std::string> tuning = TuningVariables();
    ProgramFolder folder;
    SdlBackend backend;
    if (!StartProgram(folder, backend))
        return 1;
    BaseApp& app = *GetLiveBaseApp();

    // The title screen, its frames timed where they are drawn.
    std::vector<double> intervals;
    Clock::time_point last;
    bool measuring = false;
    boost::signals2::scoped_connection timing = app.onRender.Connect([&](VariantList*) {
        const Clock::time_point now = Clock::now();
        if (measuring)
            intervals.push_back(std::chrono::duration<double, std::milli>(now - last).count());
        last = now;
        measuring = true;
    });
    DrawCallCounts titleCounts;
    size_t titleQuads = 0;
    // The replay's time between slices is no interval of the game's.
    const SceneLoads title = MeasureScene(app, backend, titleCounts, titleQuads, [&measuring] { measuring = false; });
    timing.disconnect();

    // The world select screen, slid in and its floaters faded in.
    Entity* gui = app.GetEntityRoot()->FindEntityByName("GUI");
    if (gui)
        gui->DeleteAllChildren();
    if (!gui || !CreateWorldSelectMenu(gui, "default|START\nadd_floater|HOME|0|1\nadd_floater|BUSY|12|1\n"))
    {
        std::fprintf(stderr, "IdleWindowBench: no world select screen\n");
        return 1;
    }
    for (int i = 0; i < 240; ++i)
        RunIteration();
    DrawCallCounts selectCounts;
    size_t selectQuads = 0;
    const SceneLoads select = MeasureScene(app, backend, selectCounts, selectQuads);

    // The loop's wait: nothing on the screen.
    gui->DeleteAllChildren();
    for (int i = 0; i < 10; ++i)
        RunIteration();
    const SceneLoads empty = MeasureInTurn(
        backend,
        [] {
            EnterOrtho2D();
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        },
        {});

    // A world, entered from the (now empty) title.
    SceneLoads world;
    DrawCallCounts worldCounts;
    size_t worldQuads = 0;
    if (!MeasureWorld(backend, world, worldCounts, worldQuads))
    {
        std::fprintf(stderr, "IdleWindowBench: could not enter the world\n");
        return 1;
    }
    ShutDownBenchApp(backend);

    // The world again in a process of its own with no allocator tuning in its environment.
    SceneLoads plain;
    if (!RunChild("world", plain, [] { RemoveTuningVariables(); }))
    {
        std::fprintf(stderr, "IdleWindowBench: the world in the default environment failed\n");
        return 1;
    }

    std::printf("window 1024 x 768 at the 60 fps cap, CPU time per frame over %.0f s each, game and raw in"
                " turn for %d rounds; ratios game / raw: median (range)\n",
                kSeconds, kRounds);
    PrintRow("title screen", title);
    std::printf("  title frame: %zu quads, %lld draw calls, %lld immediate\n", titleQuads,
                static_cast<long long>(titleCounts.drawCalls), static_cast<long long>(titleCounts.immediateDraws));
    PrintRow("world select screen", select);
    std::printf("  world select frame: %zu quads, %lld draw calls, %lld immediate\n", selectQuads,
                static_cast<long long>(selectCounts.drawCalls), static_cast<long long>(selectCounts.immediateDraws));
    PrintRow("loop's wait (nothing drawn)", empty);
    PrintRow("world, 30 avatars", world);
    std::printf("  world frame: %zu quads, %lld draw calls, %lld immediate\n", worldQuads,
                static_cast<long long>(worldCounts.drawCalls), static_cast<long long>(worldCounts.immediateDraws));
    PrintRow("world, default environment", plain);
    std::printf("  goal: main thread ratio at most 1.3 in every round on the title, world select and world rows\n");
    std::string tuningText;
    for (const std::string& variable : tuning)
        tuningText += " " + variable;
    std::printf("  this run's environment tunes the allocator with:%s; the row above runs without any of it\n",
                tuning.empty() ? " nothing" : tuningText.c_str());

    std::sort(intervals.begin(), intervals.end());
    double sum = 0;
    for (double v : intervals)
        sum += v;
    const double mean = intervals.empty() ? 0 : sum / static_cast<double>(intervals.size());
    auto at = [&intervals](double q) {
        return intervals.empty() ? 0.0 : intervals[static_cast<size_t>(q * static_cast<double>(intervals.size() - 1))];
    };
    std::printf("  title frames: %zu, mean interval / (1/60 s): %.3f\n", intervals.size(), mean / kFrameMs);
    std::printf("  interval / (1/60 s): min %.3f, median %.3f, 95th percentile %.3f, max %.3f\n", at(0) / kFrameMs,
                at(0.5) / kFrameMs, at(0.95) / kFrameMs, at(1.0) / kFrameMs);

    return 0;
}
