// Item data naming very many files: the download list is made and checked a bounded amount per frame, so no frame
// of the game holds still for it, and the list comes out right: every file once, in item order, the present and
// current copies left out.
#include <gtest/gtest.h>

#include <time.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "source/net/ConnectFlow.h"
#include "tests/game/net/OnlineFlowFixture.h"
#include "tests/support/FileText.h"
#include "tests/support/TestTime.h"

namespace
{
constexpr int kFiles = 64000;
// The main thread's time a frame may take while the list is made and checked: a few milliseconds of work in
// nearly every frame, with room for the sanitizers and a machine busy with other builds; and in any frame (one
// allocates the list, one or two on a busy machine may lose their cache to others) far less than making the whole
// list at once.
constexpr int kMostUsualFrameCpuMs = 20;
constexpr int kMostFrameCpuMs = 250;

// The calling thread's CPU time: other tests running beside this one take the machine, not this thread's time.
double ThreadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1000.0 + double(now.tv_nsec) * 1e-6;
}

std::string Body(int i) { return "file " + std::to_string(i); }

struct Row
{
    const char* name;
    // The texture of item i, and whether it is expected in the download list.
    std::string (*file)(int i);
    bool (*fetched)(int i);
    // The number of files expected in the list.
    int total;
};

// Of every thousand files, one is cached and current, one is under the program directory in other letter case
// and current, one is cached and changed; the others are not there.
std::string Distinct(int i) { return "f" + std::to_string(i) + ".qvtex"; }
bool DistinctFetched(int i) { return i % 1000 != 0 && i % 1000 != 1; }
std::string Same(int) { return "same.qvtex"; }
bool SameFetched(int i) { return i == 0; }

const Row kRows[] = {
    {"DistinctFiles", &Distinct, &DistinctFetched, kFiles - 2 * (kFiles / 1000)},
    {"OneFileEveryTime", &Same, &SameFetched, 1},
};

class ManyItemFiles : public OnlineFlowTest, public ::testing::WithParamInterface<Row>
{
};

std::string RowName(const ::testing::TestParamInfo<Row>& info) { return info.param.name; }
void PrintTo(const Row& row, std::ostream* out) { *out << row.name; }
}  // namespace

TEST_P(ManyItemFiles, TheListIsMadeAFewMillisecondsAFrameAndIsRight)
{
    const Row& row = GetParam();
    ASSERT_TRUE(std::filesystem::create_directories(scope.dir() + "cache/game"));
    ASSERT_TRUE(std::filesystem::create_directories(scope.dir() + "game"));
    std::vector<ItemDataRecord> records(kFiles);
    for (int i = 0; i < kFiles; i++)
    {
        records[i].textureFile = row.file(i);
        records[i].textureHash = ItemDataWriter::Hash(Body(i));
    }
    for (int i = 0; i < kFiles; i += 1000)
    {
        ASSERT_TRUE(WriteFileText(scope.dir() + "cache/game/" + Distinct(i), Body(i)));
        std::string upper = Distinct(i + 1);
        std::transform(upper.begin(), upper.end(), upper.begin(), [](char c) { return char(std::toupper(c)); });
        ASSERT_TRUE(WriteFileText(scope.dir() + "game/" + upper, Body(i + 1)));
        ASSERT_TRUE(WriteFileText(scope.dir() + "cache/game/" + Distinct(i + 2), "changed"));
    }
    const std::vector<uint8_t> blob = ItemDataWriter::Write(records);
    ASSERT_TRUE(app()->GetItemInfoManager().Load(blob.data(), blob.size()));

    // As the item data, once loaded, starts it; then a frame at a time.
    std::vector<double> frameMs;
    double start = ThreadCpuMs();
    StartItemDownloads();
    frameMs.push_back(ThreadCpuMs() - start);
    while (flow().IsCheckingItemFiles() && frameMs.size() < 100000)
    {
        clock.Advance(10);
        start = ThreadCpuMs();
        Step();
        frameMs.push_back(ThreadCpuMs() - start);
    }
    ASSERT_FALSE(flow().IsCheckingItemFiles());
    // Nearly every frame within a few milliseconds' work; none long, whatever else takes the machine.
    std::sort(frameMs.begin(), frameMs.end());
    EXPECT_LT(frameMs[frameMs.size() * 95 / 100], TestTimeLimitMs(kMostUsualFrameCpuMs)) << frameMs.size() << " frames";
    EXPECT_LT(frameMs.back(), TestTimeLimitMs(kMostFrameCpuMs)) << frameMs.size() << " frames";

    // The last file of the list is the first fetched; the rest wait in the queue.
    ASSERT_EQ(flow().GetDownloadTotal(), row.total);
    const std::vector<DownloadRecord>& queue = flow().GetDownloadQueue();
    ASSERT_EQ(queue.size(), size_t(row.total - 1));
    EXPECT_TRUE(log.HasLine("We'll need to update " + std::to_string(row.total) + " files."));
    size_t at = 0;
    for (int i = 0; i < kFiles && at < queue.size(); i++)
    {
        if (!row.fetched(i))
            continue;
        SCOPED_TRACE(i);
        ASSERT_EQ(queue[at].name, "game/" + row.file(i));
        EXPECT_EQ(queue[at].itemId, i);
        EXPECT_EQ(queue[at].hash, ItemDataWriter::Hash(Body(i)));
        at++;
    }
    EXPECT_EQ(at, queue.size());
}

INSTANTIATE_TEST_SUITE_P(ItemData, ManyItemFiles, ::testing::ValuesIn(kRows), RowName);
