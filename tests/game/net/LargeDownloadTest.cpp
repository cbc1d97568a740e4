// An item file far larger than a frame can read: the content host serves it from a sparse file in constant
// memory, and the client checks its hash as it arrives, so no frame waits for the whole file and the client's
// memory does not grow with it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "source/net/ConnectFlow.h"
#include "tests/game/net/OnlineFlowFixture.h"
#include "tests/support/FileText.h"
#include "tests/support/SparseFile.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestTime.h"
#include "tests/support/ThreadCpuTime.h"

namespace
{
const char* const kDamagedLine = "`4Downloaded file was damaged.  Try again later?``";

// A value of /proc/self/status ("VmRSS", "VmHWM") in bytes; -1 when it cannot be read.
int64_t StatusBytes(const std::string& key)
{
    std::ifstream status("/proc/self/status");
    std::string word;
    while (status >> word)
    {
        if (word == key + ":")
        {
            int64_t kib = -1;
            status >> kib;
            return kib < 0 ? -1 : kib * 1024;
        }
    }
    return -1;
}

// Starts the peak of resident memory afresh from what is resident now.
bool ResetPeakResident()
{
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    clear.close();
    return static_cast<bool>(clear);
}

}  // namespace

TEST_F(OnlineFlowTest, ThreeHundredMiBItemFileIsCheckedAsItArrives)
{
    ASSERT_TRUE(LogOn());
    TempDir served;
    const std::string path = served.Path("big.qvtex");
    const int64_t size = 300 * kSparseMiB;
    ASSERT_TRUE(MakeSparseFile(
        path, size,
        {{0, 'Q'}, {256 * 1024 - 1, 0x11}, {256 * 1024, 0x22}, {150 * kSparseMiB + 3, 0x5A}, {size - 1, 0xFF}}));
    content().RouteFile("/cdn/game/big.qvtex", path);
    ItemDataRecord big;
    big.textureFile = "big.qvtex";
    big.textureHash = 0xED5AF668u;
    const std::vector<uint8_t> blob = ItemDataWriter::Write({big});
    ASSERT_TRUE(WriteFileText(scope.dir() + "cache/items.dat", blob));

    const int64_t before = StatusBytes("VmRSS");
    ASSERT_GT(before, 0);
    ASSERT_TRUE(ResetPeakResident());
    double worstFrameMs = 0;
    CheckItemData(ItemDataWriter::Hash(blob), servers.GetAddress(), "cdn/");
    ASSERT_TRUE(DriveUntil(
        "enter_game", servers, clock,
        [&] {
            const double start = ThreadCpuMs();
            Step();
            worstFrameMs = std::max(worstFrameMs, ThreadCpuMs() - start);
        },
        [this] { return CountAction("action|enter_game\n") == 1 || ConsoleHas(kDamagedLine); },
        DriveLimits{10.0, 20000, kDriveLoopRealMs, 0}));
    const int64_t growth = StatusBytes("VmHWM") - before;

    EXPECT_FALSE(ConsoleHas(kDamagedLine));
    EXPECT_EQ(CountAction("action|enter_game\n"), 1);
    std::error_code error;
    EXPECT_EQ(std::filesystem::file_size(scope.dir() + "cache/game/big.qvtex", error), uint64_t(size));
    EXPECT_FALSE(FileExists(scope.dir() + "cache/game/big.qvtex.part"));
    // No frame takes the whole file: each handles what one read brought (in main-thread CPU time, which a busy
    // machine does not stretch).
    EXPECT_LT(worstFrameMs, TestTimeLimitMs(250));
    // Memory does not follow the file's size (the sanitizer's own bookkeeping allowed for).
    EXPECT_LT(growth, 64 * kSparseMiB);
}
