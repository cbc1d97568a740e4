// What reading a text from outside costs, by reader and by shape of text: every reader of tests/support/
// OutsideTexts.h on each of its shapes at 16 MiB (or the size given in MiB as the first argument). Each reading
// runs in a child process of its own, stopped after a time limit (the second argument, in seconds, 60 by default);
// prints its time against reading a plain address reply of the same size once, and the most heap it held at once
// against the text's size. Goal: every row within a small factor of 1 in time, and of the text's size in heap.
// Then the address reply as the game reads it, a frame's slice at a time: the longest slice and the copy the
// reader takes of the body, in ms. Goal: a few ms each. Its first row is the 16 MiB reply of one line, whose
// longest slice is also given against that of 16 MiB of newlines.
// Then the download list of item data naming 64,000 files, made a step at a time as the game makes it: the longest
// step in ms (goal: a few) and the time a file against that of item data naming 1,000 (goal: about 1).
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "source/Server/ItemFileList.h"
#include "source/Server/ItemInfoManager.h"
#include "source/net/ConnectFlow.h"
#include "tests/support/HeapMeter.h"
#include "tests/support/OutsideTexts.h"
#include "tests/support/server/ItemDataWriter.h"
#include "vantor/core/Logging.h"
#include "vantor/platform/ProgramPaths.h"

namespace
{
using namespace outside_texts;

struct Cost
{
    double seconds = -1;  // -1: stopped at the time limit, or failed
    int64_t heapBytes = -1;
};

void Quiet(const char*) {}

// Reads the text in a child process; the parent waits at most limitSeconds for it.
Cost MeasureInChild(const Reader& reader, const Shape& shape, size_t size, int limitSeconds)
{
    int fds[2];
    if (pipe(fds) != 0)
        return Cost();
    const pid_t pid = fork();
    if (pid < 0)
        return Cost();
    if (pid == 0)
    {
        close(fds[0]);
        SetDebugOutputSink(&Quiet);
        const std::string text = shape.make(reader.head, reader.key, size);
        HeapMeter::Start();
        const auto start = std::chrono::steady_clock::now();
        reader.read(text);
        Cost cost;
        cost.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        cost.heapBytes = HeapMeter::Stop();
        _exit(write(fds[1], &cost, sizeof cost) == static_cast<ssize_t>(sizeof cost) ? 0 : 1);
    }
    close(fds[1]);
    Cost cost;
    pollfd wait{fds[0], POLLIN, 0};
    if (poll(&wait, 1, limitSeconds * 1000) == 1)
    {
        if (read(fds[0], &cost, sizeof cost) != static_cast<ssize_t>(sizeof cost))
            cost = Cost();
    }
    else
    {
        kill(pid, SIGKILL);
    }
    close(fds[0]);
    waitpid(pid, nullptr, 0);
    return cost;
}
}  // namespace

// The address reply read as the game reads it: the copy the reader takes, then a frame's slice at a time.
struct Slices
{
    double copySeconds = -1;
    double longestSliceSeconds = -1;
    int slices = 0;
};

Slices MeasureSlices(const Shape& shape, size_t size)
{
    using Clock = std::chrono::steady_clock;
    const std::string text = shape.make("", "server", size);
    Slices result;
    const Clock::time_point start = Clock::now();
    ServerAddressReplyReader reader(text);
    result.copySeconds = std::chrono::duration<double>(Clock::now() - start).count();
    result.longestSliceSeconds = 0;
    for (bool done = false; !done; result.slices++)
    {
        const Clock::time_point sliceStart = Clock::now();
        done = reader.Read(ConnectFlow::kAddressReplyBytesPerFrame);
        result.longestSliceSeconds =
            std::max(result.longestSliceSeconds, std::chrono::duration<double>(Clock::now() - sliceStart).count());
    }
    return result;
}

// The download list of item data naming `files` distinct files, none of them there, made a step at a time as the
// game makes it, in a program folder of its own whose cache folder holds `others` other files (each folder a
// lookup needs is read once, across steps).
struct ItemFileListing
{
    double seconds = -1;
    double longestStepSeconds = -1;
    int steps = 0;
    size_t records = 0;
};

ItemFileListing MeasureItemFileList(int files, int others)
{
    using Clock = std::chrono::steady_clock;
    ItemFileListing result;
    std::string folder = (std::filesystem::temp_directory_path() / "item_file_list_XXXXXX").string();
    if (!mkdtemp(folder.data()))
        return result;
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(folder);
    SetProgramDirectoryOverride(folder);
    std::filesystem::create_directories("cache/game");
    for (int i = 0; i < others; i++)
        std::ofstream("cache/game/other" + std::to_string(i) + ".qvtex") << i;
    std::vector<ItemDataRecord> records(static_cast<size_t>(files));
    for (int i = 0; i < files; i++)
    {
        records[i].textureFile = "f" + std::to_string(i) + ".qvtex";
        records[i].textureHash = 1;
    }
    const std::vector<uint8_t> blob = ItemDataWriter::Write(records);
    ItemInfoManager items;
    if (items.Load(blob.data(), blob.size()))
    {
        ItemFileList list;
        result.longestStepSeconds = 0;
        const Clock::time_point start = Clock::now();
        for (bool done = false; !done; result.steps++)
        {
            const Clock::time_point stepStart = Clock::now();
            size_t work = ItemFileList::kWorkPerStep;
            done = list.Advance(items, work);
            result.longestStepSeconds =
                std::max(result.longestStepSeconds, std::chrono::duration<double>(Clock::now() - stepStart).count());
        }
        result.seconds = std::chrono::duration<double>(Clock::now() - start).count();
        result.records = list.TakeRecords().size();
    }
    SetProgramDirectoryOverride("");
    std::filesystem::current_path(before);
    std::error_code error;
    std::filesystem::remove_all(folder, error);
    return result;
}

void PrintItemFileLists()
{
    std::printf("\nthe download list of item data naming many files, a step (%zu units) at a time\n",
                ItemFileList::kWorkPerStep);
    std::printf("%8s %14s %9s %12s %14s %7s %12s\n", "files", "others cached", "ms", "us a file", "longest step",
                "steps", "x per file");
    const ItemFileListing reference = MeasureItemFileList(1000, 0);
    const double referencePerFile = reference.seconds / 1000;
    const int rows[][2] = {{1000, 0}, {64000, 0}, {64000, 64000}};
    for (const auto& row : rows)
    {
        const ItemFileListing listing = MeasureItemFileList(row[0], row[1]);
        if (listing.seconds < 0 || listing.records != size_t(row[0]))
        {
            std::printf("%8d %14d failed\n", row[0], row[1]);
            continue;
        }
        const double perFile = listing.seconds / row[0];
        std::printf("%8d %14d %9.1f %12.2f %14.2f %7d %12.2f\n", row[0], row[1], listing.seconds * 1000,
                    perFile * 1e6, listing.longestStepSeconds * 1000, listing.steps, perFile / referencePerFile);
        std::fflush(stdout);
    }
}

int main(int argc, char** argv)
{
    const size_t mib = argc > 1 ? static_cast<size_t>(std::max(1, std::atoi(argv[1]))) : 16;
    const int limitSeconds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 60;
    const size_t size = mib * 1024 * 1024;
    const std::vector<Reader> readers = Readers();
    const std::vector<Shape> shapes = Shapes();

    double plainSeconds = 1e30;
    for (int i = 0; i < 3; i++)
    {
        const Cost cost = MeasureInChild(readers[0], shapes[0], size, limitSeconds);
        if (cost.seconds > 0)
            plainSeconds = std::min(plainSeconds, cost.seconds);
    }
    std::printf("texts of %zu MiB; the reference, a plain address reply read once: %.1f ms\n", mib,
                plainSeconds * 1000);
    std::printf("%-20s %-26s %10s %9s %9s %8s\n", "reader", "shape", "ms", "x plain", "heap MiB", "x text");
    for (const Reader& reader : readers)
    {
        for (const Shape& shape : shapes)
        {
            const Cost cost = MeasureInChild(reader, shape, size, limitSeconds);
            if (cost.seconds < 0)
            {
                std::printf("%-20s %-26s stopped after %d s\n", reader.name, shape.name, limitSeconds);
                continue;
            }
            std::printf("%-20s %-26s %10.1f %9.2f %9.1f %8.2f\n", reader.name, shape.name, cost.seconds * 1000,
                        cost.seconds / plainSeconds, double(cost.heapBytes) / (1024.0 * 1024.0),
                        double(cost.heapBytes) / double(size));
            std::fflush(stdout);
        }
    }
    std::printf("\nthe address reply a frame's slice (%zu KiB) at a time\n",
                ConnectFlow::kAddressReplyBytesPerFrame / 1024);
    std::printf("%-26s %8s %14s %8s\n", "shape", "copy ms", "longest slice", "slices");
    SetDebugOutputSink(&Quiet);
    // The 16 MiB reply of one line ("server|" and one long value) against 16 MiB of newlines, whatever the size
    // given: their longest slices and the ratio. Goal: about 1 or less (no slice copies the long line whole).
    {
        const size_t sixteen = 16 * 1024 * 1024;
        const Slices oneLine = MeasureSlices(
            Shape{"one line", [](const std::string&, const std::string&, size_t n) { return Led("server|", "x", n); }},
            sixteen);
        const Slices newlines = MeasureSlices(
            Shape{"newlines", [](const std::string&, const std::string&, size_t n) { return Repeat("\n", n); }},
            sixteen);
        std::printf("%-26s %8.1f %14.2f %8d   x newlines' longest slice: %.2f\n", "16 MiB one-line reply",
                    oneLine.copySeconds * 1000, oneLine.longestSliceSeconds * 1000, oneLine.slices,
                    oneLine.longestSliceSeconds / newlines.longestSliceSeconds);
    }
    for (const Shape& shape : shapes)
    {
        const Slices slices = MeasureSlices(shape, size);
        std::printf("%-26s %8.1f %14.2f %8d\n", shape.name, slices.copySeconds * 1000,
                    slices.longestSliceSeconds * 1000, slices.slices);
    }

    PrintItemFileLists();
    return 0;
}
