// A frame of the game in a world against the fewest draw calls a raw GL program finds for the same picture. The
// game runs as the program does (its App on the SDL backend, its game logic, fonts and images) in a 1024 x 768
// window: a world of 160 x 120 tiles, each with a background and a foreground over three sheets of all three
// render types, 100 drops with boxes (20 with amounts), graphic detail 0.5 (the sky with its clouds and hills,
// hidden behind the tiles). Each row adds to that scene: avatars with name tags and flags (the 30-avatar row also
// has five speech bubbles and a burst of particles: dust of harvests, sparks of burns, spirits of the dead), zooms
// out, clears the top of the map so the sky shows, or fills every particle slot. The game's clock is the bench's
// own (16 ms a frame) and its random numbers start from a fixed seed, so every run draws the same scenes.
//
// For each row one frame of the game logic's render step (world, bubbles, effects) is recorded as GL receives it;
// the reference (bench/support/SameAtlasReference.h) draws those quads from the same textures (the game's atlas
// pages), each quad in the earliest draw of its state that nothing drawn later overlaps. Both are timed in 7
// alternating rounds of the same frame, each frame ended by glFinish; a ratio is the median of the rounds' ratios,
// printed with their range. Printed per row: the game's draw calls and immediate draws, its heap allocations per
// frame of update and render (its own, and the GL driver's and other libraries'), wall and main-thread CPU
// milliseconds of both (medians) and the ratios.
// Goals of the 30-avatar row: at most 14 draw calls with the sky hidden, main-thread CPU at most 1.1 and wall at
// most 1.1 times the reference, no heap allocation of the program's own, no immediate draw for avatars and
// particles; zoom 0.25 and 300 avatars: main-thread CPU at most 1.2 times.
// Also the blob read of a 256 x 256 world against memcpy of its bytes.
#include <GL/gl.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "bench/support/AllocationCounter.h"
#include "bench/support/BenchShutDown.h"
#include "bench/support/BenchWorld.h"
#include "bench/support/GLFrameRecorder.h"
#include "bench/support/ProgramFolder.h"
#include "bench/support/SameAtlasReference.h"
#include "bench/support/ScreenPicture.h"
#include "source/App.h"
#include "source/Avatar/NetAvatar.h"
#include "source/Component/GameLogicComponent.h"
#include "source/Component/GameWorld.h"
#include "source/Server/ItemInfoManager.h"
#include "source/Server/NetObjectManager.h"
#include "source/Server/World.h"
#include "source/net/UpdatePacket.h"
#include "source/render/ParticleSystem.h"
#include "tests/support/server/TestItems.h"
#include "vantor/audio/AudioManager.h"
#include "vantor/core/Entity.h"
#include "vantor/core/Logging.h"
#include "vantor/core/MessageManager.h"
#include "vantor/core/NumberUtils.h"
#include "vantor/core/Services.h"
#include "vantor/gamepad/GamepadManager.h"
#include "vantor/media/RenderBatcher.h"
#include "vantor/media/Surface.h"
#include "vantor/platform/MainLoop.h"
#include "vantor/platform/Ortho2D.h"
#include "vantor/platform/PreciseClock.h"
#include "vantor/platform/ProgramPaths.h"
#include "vantor/platform/ScreenScaling.h"
#include "vantor/platform/SdlBackend.h"

namespace
{
constexpr uint32_t kSceneWidth = BenchWorld::kWidth;
constexpr uint32_t kSceneHeight = BenchWorld::kHeight;
constexpr int32_t kFewAvatars = 30;
constexpr int32_t kManyAvatars = 300;
constexpr int32_t kBubbles = 5;
// Rows of tiles cleared for the open-sky row.
constexpr int32_t kOpenSkyRows = 10;
// The game's clock steps this far a frame; the random numbers start from this seed.
constexpr double kFrameMs = 16;
constexpr uint32_t kSceneSeed = 20261216;
constexpr int kRounds = 7;

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double ThreadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1000.0 + double(now.tv_nsec) / 1e6;
}

uint32_t BenchTick() { return 100000; }

// The game's clock: moved only by the frames the bench runs, so a scene does not depend on how fast they ran.
double g_gameClockMs = 1000;
double GameClock() { return g_gameClockMs; }

// One frame of update on the game's clock.
void UpdateOneFrame(App& app)
{
    g_gameClockMs += kFrameMs;
    app.UpdateFrame();
}

void CallGameLogic(GameLogicComponent& logic, const std::string& function, VariantList list)
{
    (*logic.GetFunction(function))(&list);
}

void CallAvatar(NetAvatar& avatar, const std::string& function, VariantList list)
{
    (*avatar.GetComponent().GetFunction(function))(&list);
}

// Frames of update for a while of game time: bubbles fade in, poses throw their particles.
void RunFrames(App& app, double ms)
{
    for (double passed = 0; passed < ms; passed += kFrameMs)
        UpdateOneFrame(app);
}

// The scene the rows change, all through the game logic as the server's packets and calls reach it.
class Scene
{
public:
    Scene(App& app, GameLogicComponent& logic) : m_app(app), m_logic(logic) {}

    bool LoadWorld()
    {
        KrellUpdatePacket world;
        world.packetType = static_cast<uint8_t>(UpdatePacketType::WorldData);
        world.extraData = BenchWorld::Blob("BENCH", kSceneWidth, kSceneHeight, 20);
        world.extraDataLength = static_cast<uint32_t>(world.extraData.size());
        m_logic.HandleUpdatePacket(world);
        if (!m_logic.HasWorld())
            return false;
        SetZoom(1.0f);
        return true;
    }

    void SetZoom(float zoom) { m_logic.ZoomCamera(zoom - m_logic.GetZoom(), true); }

    // Avatars up to the count, each in a skin of its own, laid out over the view (first ten to a row, 96 apart;
    // beyond 30, twenty to a row, 50 apart).
    bool SpawnAvatars(int32_t count)
    {
        for (int32_t netId = int32_t(m_avatars.size()) + 1; netId <= count; netId++)
        {
            const int32_t i = netId - 1;
            float x = float(60 + (i % 10) * 96), y = float(100 + (i / 10) * 220);
            if (i >= kFewAvatars)
            {
                const int32_t j = i - kFewAvatars;
                x = float(30 + (j % 20) * 50);
                y = float(40 + (j / 20) * 52);
            }
            const std::string name = "`wPlayer " + std::to_string(netId) + "``";
            CallGameLogic(m_logic, "OnSpawn", VariantList(Variant(BenchWorld::SpawnText(netId, x, y, name))));
            NetAvatar* avatar = static_cast<NetAvatar*>(m_logic.GetNetObjects().Get(netId));
            if (!avatar)
                return false;
            const uint32_t skin =
                0xFF | uint32_t(120 + netId % 30 * 4) << 8 | uint32_t(90 + netId % 30 * 3) << 16 | 70u << 24;
            CallAvatar(*avatar, "OnSetClothing",
                       VariantList(Variant(Vector3(0, 0, 0)), Variant(Vector3(0, 0, 0)), Variant(skin), Variant(0u)));
            m_avatars.push_back(avatar);
        }
        return true;
    }

    void RemoveAvatars()
    {
        for (size_t i = 0; i < m_avatars.size(); i++)
            CallGameLogic(m_logic, "OnRemove",
                          VariantList(Variant("netID|" + std::to_string(i + 1) + "\n")));
        m_avatars.clear();
    }

    // What five of the avatars say, and a burst of particles: harvest dust over forty tiles, three burning
    // avatars throwing sparks, three dead ones' spirits. Poses emit over the frames that follow.
    void Burst()
    {
        for (int32_t netId = 2; netId < 2 + kBubbles; netId++)
            CallGameLogic(m_logic, "OnTalkBubble",
                          VariantList(Variant(uint32_t(netId)), Variant(std::string("Hello there, nice world you have")),
                                      Variant(0u), Variant(0u)));
        World& tiles = m_logic.GetWorld()->GetWorld();
        for (int32_t i = 0; i < 40; i++)
            if (Tile* tile = tiles.GetTileMap().GetTile(2 + (i % 10) * 3, 3 + (i / 10) * 5))
                m_avatars[size_t(i) % m_avatars.size()]->Harvest(*tile);
        for (size_t i = 10; i < 13; i++)
            m_avatars[i]->Burn();
        for (size_t i = 20; i < 23; i++)
            CallAvatar(*m_avatars[i], "OnKilled", VariantList());
        RunFrames(m_app, 400);
    }

    // Every free particle slot: turning dust and sparks, rising spirits, over the view.
    void FillParticles()
    {
        ParticleSystem& particles = m_logic.GetWorld()->GetParticles();
        const ParticleKind kinds[3] = {ParticleKind::Dust, ParticleKind::Spark, ParticleKind::Spirit};
        for (int32_t i = 0; particles.CountInUse() < kParticleSlots && i < 4 * kParticleSlots; i++)
            particles.Emit(kinds[i % 3], float(40 + (i % 16) * 60), float(40 + (i / 16) * 44), float(i * 37 % 360),
                           i % 3 == 1 ? 1.0f : 2.0f);
    }

    // Clears the top rows of the map so the sky shows there; OpenSky(false) puts the tiles back.
    void OpenSky(bool open)
    {
        WorldTileMap& map = m_logic.GetWorld()->GetWorld().GetTileMap();
        if (open)
            m_cleared.clear();
        for (int32_t y = 0; y < kOpenSkyRows; y++)
            for (int32_t x = 0; x < int32_t(kSceneWidth); x++)
            {
                Tile* tile = map.GetTile(x, y);
                if (!tile)
                    continue;
                if (open)
                {
                    m_cleared.push_back({tile->foreground, tile->background});
                    tile->foreground = 0;
                    tile->background = 0;
                }
                else if (size_t(y * int32_t(kSceneWidth) + x) < m_cleared.size())
                {
                    tile->foreground = m_cleared[size_t(y * int32_t(kSceneWidth) + x)].first;
                    tile->background = m_cleared[size_t(y * int32_t(kSceneWidth) + x)].second;
                }
            }
    }

private:
    App& m_app;
    GameLogicComponent& m_logic;
    std::vector<NetAvatar*> m_avatars;
    std::vector<std::pair<uint16_t, uint16_t>> m_cleared;
};

// Wall and main-thread CPU per frame of each round.
struct Timing
{
    std::vector<double> wallMs;
    std::vector<double> cpuMs;
};

double MedianOf(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The median of the rounds' ratios and their range, as "1.05 (0.98-1.12)".
std::string RatioText(const std::vector<double>& game, const std::vector<double>& reference)
{
    std::vector<double> ratios;
    for (size_t i = 0; i < game.size() && i < reference.size(); i++)
        ratios.push_back(reference[i] > 0 ? game[i] / reference[i] : 0);
    if (ratios.empty())
        return "n/a";
    char text[48];
    std::snprintf(text, sizeof(text), "%.2f (%.2f-%.2f)", MedianOf(ratios),
                  *std::min_element(ratios.begin(), ratios.end()), *std::max_element(ratios.begin(), ratios.end()));
    return text;
}

void TimeRound(const std::function<void()>& frame, int frames, Timing& timing)
{
    const double cpuStart = ThreadCpuMs();
    const Clock::time_point start = Clock::now();
    for (int i = 0; i < frames; i++)
        frame();
    timing.wallMs.push_back(MsSince(start) / frames);
    timing.cpuMs.push_back((ThreadCpuMs() - cpuStart) / frames);
}

class Bench
{
public:
    Bench(App& app, GameLogicComponent& logic) : m_app(app), m_logic(logic) {}

    void PrintHeader() const
    {
        std::printf("%-28s %6s %5s %5s %10s %7s %7s %-18s %7s %7s %-18s %5s %6s\n", "row (1024 x 768 view)", "quads",
                    "draws", "immed", "allocs/frm", "game ms", "ref ms", "wall ratio", "game", "ref", "cpu ratio",
                    "ref", "match");
        std::printf("%-28s %6s %5s %5s %10s %7s %7s %-18s %7s %7s %-18s %5s %6s\n", "", "", "", "", "own+libs", "wall",
                    "wall", "median (range)", "cpu ms", "cpu ms", "median (range)", "draws", "");
    }

    // With a side to repeat ("game", "atlas" or "both", alternating), the row asked for draws that side's frames
    // for a while after its figures, for a profiler to sample.
    void SetRepeat(const std::string& side, double ms)
    {
        m_repeatSide = side;
        m_repeatMs = ms;
    }

    // One row: allocations over frames of update and render, then one frame recorded and the timed rounds of that
    // frame against the reference (render only: the scene stays as recorded).
    bool Row(const char* name, bool repeat = false)
    {
        // The camera takes a new zoom in its update; allocations of whole frames after a few to settle.
        for (int i = 0; i < 8; i++)
            UpdateAndRenderFrame();
        const int allocationFrames = 20;
        AllocationCounter::Start();
        for (int i = 0; i < allocationFrames; i++)
            UpdateAndRenderFrame();
        const AllocationCounts allocations = AllocationCounter::Stop();

        GLFrameRecorder& recorder = GLFrameRecorder::Get();
        recorder.ResetCounts();
        recorder.StartRecording();
        RenderFrame();
        recorder.StopRecording();
        const DrawCallCounts counts = recorder.Counts();
        const std::vector<uint8_t> gamePicture = ReadScreen(GetScreenWidth(), GetScreenHeight());

        const SameAtlasReference reference(recorder.Quads());
        auto referenceFrame = [&reference] {
            EnterOrtho2D();
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            reference.Draw();
            glFinish();
        };
        referenceFrame();
        const std::vector<uint8_t> referencePicture = ReadScreen(GetScreenWidth(), GetScreenHeight());
        Surface::ResetBoundTexture();

        const int frames = 12;
        Timing game, ref;
        auto gameFrame = [this] { RenderFrame(); };
        for (int round = 0; round < kRounds; round++)
        {
            TimeRound(gameFrame, frames, game);
            TimeRound(referenceFrame, frames, ref);
            Surface::ResetBoundTexture();
        }
        char allocText[32] = "n/a";
        if (allocations.program >= 0)
            std::snprintf(allocText, sizeof(allocText), "%.1f+%.1f", double(allocations.program) / allocationFrames,
                          double(allocations.libraries) / allocationFrames);
        std::printf("%-28s %6lld %5lld %5lld %10s %7.3f %7.3f %-18s %7.3f %7.3f %-18s %5d %5.1f%%\n", name,
                    static_cast<long long>(recorder.Quads().size()), static_cast<long long>(counts.drawCalls),
                    static_cast<long long>(counts.immediateDraws), allocText, MedianOf(game.wallMs),
                    MedianOf(ref.wallMs), RatioText(game.wallMs, ref.wallMs).c_str(), MedianOf(game.cpuMs),
                    MedianOf(ref.cpuMs), RatioText(game.cpuMs, ref.cpuMs).c_str(), reference.DrawCalls(),
                    100.0 * MatchingShare(gamePicture, referencePicture));
        std::fflush(stdout);
        if (repeat && !m_repeatSide.empty())
        {
            const Clock::time_point start = Clock::now();
            int repeated = 0;
            for (; MsSince(start) < m_repeatMs; repeated++)
            {
                if (m_repeatSide != "game")
                    referenceFrame();
                if (m_repeatSide != "atlas")
                    gameFrame();
            }
            Surface::ResetBoundTexture();
            std::printf("repeated the %s frame %d times\n", m_repeatSide.c_str(), repeated);
        }
        return true;
    }

private:
    void RenderFrame()
    {
        LeaveOrtho2D();
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        VariantList at(Variant(Vector2(0, 0)));
        (*m_logic.GetParent()->GetFunction("OnRender"))(&at);
        GetSharedBatcher().Flush();
        glFinish();
    }

    void UpdateAndRenderFrame()
    {
        UpdateOneFrame(m_app);
        RenderFrame();
    }

    App& m_app;
    GameLogicComponent& m_logic;
    std::string m_repeatSide;
    double m_repeatMs = 0;
};

// The blob read of a 256 x 256 world against memcpy of its bytes.
void MeasureBlobRead(ItemInfoManager& items)
{
    std::vector<uint8_t> big = BenchWorld::Blob("BENCH", 256, 256, 20);
    std::vector<uint8_t> copy(big.size());
    const int reads = 10;
    Clock::time_point start = Clock::now();
    for (int i = 0; i < reads; i++)
    {
        std::memcpy(copy.data(), big.data(), big.size());
        // Keep the copy from being optimised away.
        copy[i % copy.size()] ^= 1;
    }
    double copyMs = MsSince(start) / reads;
    World bigWorld(items, &BenchTick);
    start = Clock::now();
    for (int i = 0; i < reads; i++)
        bigWorld.Load(big.data(), big.size(), true);
    double loadMs = MsSince(start) / reads;
    std::printf("blob read of 256 x 256 (%zu bytes): %.3f ms, memcpy: %.4f ms, ratio %.1f\n", big.size(), loadMs,
                copyMs, loadMs / copyMs);
}

// The rows that can be repeated: the goal row, zoom 0.25 and 300 avatars.
constexpr const char* kRepeatRows[] = {"goal", "zoom", "many"};

bool RunRows(App& app, GameLogicComponent& logic, const std::string& repeatSide, const std::string& repeatRow)
{
    Scene scene(app, logic);
    Bench bench(app, logic);
    bench.SetRepeat(repeatSide, 10000);
    if (!scene.LoadWorld())
        return false;
    bench.PrintHeader();
    // A profile of the repeated frames should see little else: with the goal row to repeat only it runs.
    const bool allRows = repeatSide.empty() || repeatRow != "goal";
    bool ok = !allRows || bench.Row("no avatars");
    ok = ok && scene.SpawnAvatars(kFewAvatars);
    if (ok)
        scene.Burst();
    ok = ok && bench.Row("30 avatars (goal row)", repeatRow == "goal");
    if (!allRows)
        return ok;
    scene.SetZoom(0.5f);
    ok = ok && bench.Row("30 avatars, zoom 0.5");
    scene.SetZoom(0.25f);
    ok = ok && bench.Row("30 avatars, zoom 0.25", repeatRow == "zoom");
    scene.SetZoom(1.0f);
    scene.OpenSky(true);
    ok = ok && bench.Row("30 avatars, open sky");
    scene.OpenSky(false);
    ok = ok && scene.SpawnAvatars(kManyAvatars);
    ok = ok && bench.Row("300 avatars", repeatRow == "many");
    scene.RemoveAvatars();
    scene.FillParticles();
    ok = ok && bench.Row("256 particles, no avatars");
    return ok;
}
}  // namespace

// Usage: bench_world_frame [--repeat game|atlas|both [goal|zoom|many]]; the option repeats one row's frames (the
// game's, the reference's or both) for ten seconds after its figures: the goal row (the default, and then only it
// runs), zoom 0.25 or 300 avatars.
int main(int argc, char** argv)
{
    std::string repeatSide;
    std::string repeatRow = "goal";
    const bool sideGiven = (argc == 3 || argc == 4) && std::string(argv[1]) == "--repeat" &&
                           (std::string(argv[2]) == "game" || std::string(argv[2]) == "atlas" ||
                            std::string(argv[2]) == "both");
    const bool rowGiven = argc == 4 && std::find(std::begin(kRepeatRows), std::end(kRepeatRows),
                                                 std::string(argv[3])) != std::end(kRepeatRows);
    if (sideGiven && (argc == 3 || rowGiven))
    {
        repeatSide = argv[2];
        if (rowGiven)
            repeatRow = argv[3];
    }
    else if (argc != 1)
    {
        std::fprintf(stderr, "usage: %s [--repeat game|atlas|both [goal|zoom|many]]\n", argv[0]);
        return 2;
    }
    AllocationCounter::Init();
    ProgramFolder folder;
    if (folder.Path().empty())
    {
        std::fprintf(stderr, "world_frame: no program folder\n");
        return 1;
    }
    SetProgramDirectoryOverride(folder.Path());
    // The game's debug lines still reach its log file; the figures stay readable.
    SetDebugOutputSink([](const char*) {});
    SdlBackend backend;
    InstallPlatformBackend(&backend);
    SetPreciseClockOverride(&GameClock);
    if (!StartUp("") || !RunIteration() || !GameLogicInstance())
    {
        std::fprintf(stderr, "world_frame: the game did not start\n");
        return 1;
    }
    SeedRandomGenerator(kSceneSeed);
    App& app = *AppInstance();
    app.GetSaveVar("graphic_detail")->Assign(0.5f);
    app.SetGraphicDetail(0.5f);
    const std::vector<uint8_t> itemBlob = ItemDataWriter::Write(TestItemRecords());
    // The title screen's timed starts (its logo bobs from 1.7 s of game time on) happen once, before any row counts
    // allocations: frames until no message waits (at most 20 s on a busy machine).
    MessageManager& messages = *MessageManagerInstance();
    for (const Clock::time_point start = Clock::now();
         MsSince(start) < 20000 &&
         messages.GetPendingCount(TimingSystem::System) + messages.GetPendingCount(TimingSystem::Game) > 0;)
        RunFrames(app, 50);
    int status = 0;
    GameLogicComponent& logic = *GameLogicInstance();
    if (!app.GetItemInfoManager().Load(itemBlob.data(), itemBlob.size()) || !RunRows(app, logic, repeatSide, repeatRow))
    {
        std::fprintf(stderr, "world_frame: the scene could not be built or measured\n");
        status = 1;
    }
    if (repeatSide.empty())
        MeasureBlobRead(app.GetItemInfoManager());
    ShutDownBenchApp(backend);
    SetPreciseClockOverride(nullptr);
    return status;
}
