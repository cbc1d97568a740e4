// Resident memory of the program against a bare SDL window with a GL context. Each variant runs in a fresh process
// of this same program (so the libraries loaded cost all of them alike) and reports its own VmRSS (resident now)
// and VmHWM (the most it was resident) once it has drawn its frames:
// - the reference: a 1024 x 768 SDL window with a GL context that has cleared and swapped one frame;
// - the program at the title screen, after a second of main-loop iterations;
// - the program in a world: its game logic given the local test items and a 160 x 120 world (a background and
//   a foreground on every tile over three sheets, 100 drops) with the local avatar and 29 others, then a second
//   of main-loop iterations drawing it.
// Rounds are interleaved and the median of each is printed. Goal: the world at most 1.25 times the reference.
// Under AddressSanitizer the figures measure its shadow memory, not the program.
#include <GL/gl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "bench/support/ChildProcess.h"
#include "bench/support/ProgramFolder.h"
#include "source/App.h"
#include "source/Component/GameLogicComponent.h"
#include "source/Server/ItemInfoManager.h"
#include "source/net/UpdatePacket.h"
#include "tests/support/server/TestItems.h"
#include "tests/support/server/WorldBlobWriter.h"
#include "vantor/core/Logging.h"
#include "vantor/core/Services.h"
#include "vantor/platform/MainLoop.h"
#include "vantor/platform/ProgramPaths.h"
#include "vantor/platform/SdlBackend.h"

namespace
{
const int kRounds = 3;
const double kSettleMs = 1000;
constexpr uint32_t kWorldWidth = 160;
constexpr uint32_t kWorldHeight = 120;
constexpr int kAvatars = 30;

struct Memory
{
    long rssKb = -1;
    long hwmKb = -1;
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

[[noreturn]] void Report(int fd) { ReportToParent(fd, Memory{StatusFieldKb("VmRSS:"), StatusFieldKb("VmHWM:")}); }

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

std::vector<uint8_t> WorldBlob()
{
    std::vector<ServerTile> tiles(kWorldWidth * kWorldHeight);
    const uint16_t foregrounds[3] = {static_cast<uint16_t>(TestItem::Dirt), static_cast<uint16_t>(TestItem::Rail),
                                     static_cast<uint16_t>(TestItem::Crate)};
    for (uint32_t i = 0; i < tiles.size(); i++)
    {
        tiles[i].background = static_cast<uint16_t>(TestItem::Wall);
        tiles[i].foreground = foregrounds[((i % kWorldWidth / 3) + (i / kWorldWidth / 2)) % 3];
    }
    std::vector<ServerObject> objects(100);
    for (uint32_t i = 0; i < objects.size(); i++)
    {
        objects[i].itemId = static_cast<uint16_t>(i % 2 ? TestItem::Crate : TestItem::Wall);
        objects[i].x = float(40 + (i % 10) * 96);
        objects[i].y = float(40 + (i / 10) * 70);
        objects[i].amount = 1;
        objects[i].id = i + 1;
    }
    return WorldBlobWriter::Write("MEMORY", kWorldWidth, kWorldHeight, tiles, objects, 100);
}

bool EnterWorld(App& app, GameLogicComponent& logic)
{
    const std::vector<uint8_t> items = ItemDataWriter::Write(TestItemRecords());
    if (!app.GetItemInfoManager().Load(items.data(), items.size()))
        return false;
    KrellUpdatePacket world;
    world.packetType = static_cast<uint8_t>(UpdatePacketType::WorldData);
    world.extraData = WorldBlob();
    world.extraDataLength = static_cast<uint32_t>(world.extraData.size());
    logic.HandleUpdatePacket(world);
    if (!logic.HasWorld())
        return false;
    for (int netId = 1; netId <= kAvatars; netId++)
    {
        const int i = netId - 1;
        VariantList spawn(Variant("spawn|avatar\nnetID|" + std::to_string(netId) + "\nuserID|" +
                                  std::to_string(netId) + "\ncolrect|0|0|20|30\nposXY|" +
                                  std::to_string(60 + (i % 10) * 96) + "|" + std::to_string(100 + (i / 10) * 220) +
                                  "\nname|Player " + std::to_string(netId) + "\ncountry|us\n" +
                                  (netId == 1 ? "type|local\n" : "")));
        (*logic.GetFunction("OnSpawn"))(&spawn);
    }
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
    if (inWorld && !EnterWorld(*AppInstance(), *GameLogicInstance()))
        return 1;
    if (!RunIterationsFor(kSettleMs))
        return 1;
    Report(fd);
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
    std::vector<std::vector<long>> rss(static_cast<size_t>(count)), hwm(static_cast<size_t>(count));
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
            rss[size_t(v)].push_back(memory.rssKb);
            hwm[size_t(v)].push_back(memory.hwmKb);
        }
    }
    const double referenceRss = double(Median(rss[0]));
    const double referenceHwm = double(Median(hwm[0]));
    std::printf("resident memory, median of %d processes each (ratio to the reference)\n", kRounds);
    for (int v = 0; v < count; v++)
    {
        const long r = Median(rss[size_t(v)]);
        const long h = Median(hwm[size_t(v)]);
        std::printf("  %-46s VmRSS %7.1f MiB (%.2fx)  VmHWM %7.1f MiB (%.2fx)\n", variants[v].label, double(r) / 1024.0,
                    double(r) / referenceRss, double(h) / 1024.0, double(h) / referenceHwm);
    }
    std::printf("  target: the program in a world <= 1.25x the reference\n");
    return 0;
}
