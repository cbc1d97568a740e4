// Item data naming very many files: the download list is made and checked a bounded amount per frame, so no frame
// of the game holds still for it, and the list comes out right: every file once, in item order, the present and
// current copies left out.
#include <gtest/gtest.h>

#include <time.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <numeric>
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
// The short list the cost of a file is measured on, and how much more a file of the long list may cost.
constexpr int kReferenceFiles = 1000;
constexpr double kMostTimeAFileOverReference = 4.0;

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
    // The number of files expected in the list, and in that of the first kReferenceFiles items.
    int total;
    int referenceTotal;
};

// Of every thousand files, one is cached and current, one is under the program directory in other letter case
// and current, one is cached and changed; the others are not there.
std::string Distinct(int i) { return "f" + std::to_string(i) + ".qvtex"; }
bool DistinctFetched(int i) { return i % 1000 != 0 && i % 1000 != 1; }
std::string Same(int) { return "same.qvtex"; }
bool SameFetched(int i) { return i == 0; }

const Row kRows[] = {
    {"DistinctFiles", &Distinct, &DistinctFetched, kFiles - 2 * (kFiles / 1000), kReferenceFiles - 2},
    {"OneFileEveryTime", &Same, &SameFetched, 1, 1},
};

class ManyItemFiles : public OnlineFlowTest, public ::testing::WithParamInterface<Row>
{
protected:
    // Loads item data of the row's first `count` items, as the accepted logon does, and starts the downloads as the
    // loaded data does; the main thread's time of each frame until the files are listed and checked.
    std::vector<double> ListFrames(int count)
    {
        std::vector<ItemDataRecord> records(count);
        for (int i = 0; i < count; i++)
        {
            records[i].textureFile = GetParam().file(i);
            records[i].textureHash = ItemDataWriter::Hash(Body(i));
        }
        const std::vector<uint8_t> blob = ItemDataWriter::Write(records);
        EXPECT_TRUE(app()->GetItemInfoManager().Load(blob.data(), blob.size()));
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
        EXPECT_FALSE(flow().IsCheckingItemFiles());
        return frameMs;
    }
};

std::string RowName(const ::testing::TestParamInfo<Row>& info) { return info.param.name; }
void PrintTo(const Row& row, std::ostream* out) { *out << row.name; }
}  // namespace

TEST_P(ManyItemFiles, TheListIsMadeAFewMillisecondsAFrameAndIsRight)
{
    const Row& row = GetParam();
    ASSERT_TRUE(std::filesystem::create_directories(scope.dir() + "cache/game"));
    ASSERT_TRUE(std::filesystem::create_directories(scope.dir() + "game"));
    for (int i = 0; i < kFiles; i += 1000)
    {
        ASSERT_TRUE(WriteFileText(scope.dir() + "cache/game/" + Distinct(i), Body(i)));
        std::string upper = Distinct(i + 1);
        std::transform(upper.begin(), upper.end(), upper.begin(), [](char c) { return char(std::toupper(c)); });
        ASSERT_TRUE(WriteFileText(scope.dir() + "game/" + upper, Body(i + 1)));
        ASSERT_TRUE(WriteFileText(scope.dir() + "cache/game/" + Distinct(i + 2), "changed"));
    }
    // Item data naming a few files first: what listing a file costs here and now.
    const std::vector<double> reference = ListFrames(kReferenceFiles);
    ASSERT_EQ(flow().GetDownloadTotal(), row.referenceTotal);
    std::vector<double> frameMs = ListFrames(kFiles);
    ASSERT_FALSE(HasFailure());
    // Nearly every frame within a few milliseconds' work; none long, whatever else takes the machine.
    std::sort(frameMs.begin(), frameMs.end());
    EXPECT_LT(frameMs[frameMs.size() * 95 / 100], TestTimeLimitMs(kMostUsualFrameCpuMs)) << frameMs.size() << " frames";
    EXPECT_LT(frameMs.back(), TestTimeLimitMs(kMostFrameCpuMs)) << frameMs.size() << " frames";
    // A file costs what it costs in a short list: looking through the list so far, or through a folder, for each
    // file would cost tens of times more.
    const double total = std::accumulate(frameMs.begin(), frameMs.end(), 0.0);
    const double referenceTotal = std::accumulate(reference.begin(), reference.end(), 0.0);
    EXPECT_LT(total / kFiles, kMostTimeAFileOverReference * referenceTotal / kReferenceFiles)
        << total << " ms for " << kFiles << " files against " << referenceTotal << " ms for " << kReferenceFiles;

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
