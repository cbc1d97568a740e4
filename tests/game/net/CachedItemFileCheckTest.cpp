// The check of cached item files after the logon, against this test's servers: a large cached file is hashed a
// bounded amount per frame while the connect overlay stays up, a matching one is not fetched again, a changed one
// is, and leaving the attempt stops the check and closes the file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "source/net/ConnectFlow.h"
#include "tests/game/net/OnlineFlowFixture.h"
#include "tests/support/FileText.h"
#include "tests/support/SparseFile.h"
#include "tests/support/ThreadCpuTime.h"

namespace
{
const uint8_t kInventoryType = 9;
const int64_t kBigSize = 300 * kSparseMiB;
// The hash of the big file below.
const uint32_t kBigHash = 0xED5AF668u;
const char* const kBigCached = "cache/game/big.qvtex";

class CachedItemFileCheck : public LoggedOnFlowTest
{
protected:
    void SetUp() override
    {
        LoggedOnFlowTest::SetUp();
        if (HasFatalFailure())
            return;
        std::error_code error;
        std::filesystem::create_directories(scope.dir() + "cache/game", error);
        ASSERT_FALSE(error);
        // 300 MiB with a few bytes set, on both sides of the reader's block edges and at the end.
        ASSERT_TRUE(MakeSparseFile(scope.dir() + kBigCached, kBigSize,
                                   {{0, 'Q'},
                                    {256 * 1024 - 1, 0x11},
                                    {256 * 1024, 0x22},
                                    {150 * kSparseMiB + 3, 0x5A},
                                    {kBigSize - 1, 0xFF}}));
    }

    // The cached item data names the big file with this hash; the server accepts the logon with its hash.
    ::testing::AssertionResult AcceptLogonWithBigFile(uint32_t hash)
    {
        ItemDataRecord big;
        big.textureFile = "big.qvtex";
        big.textureHash = hash;
        const std::vector<uint8_t> blob = ItemDataWriter::Write({ItemDataRecord(), big});
        if (!WriteFileText(scope.dir() + "cache/items.dat", blob))
            return ::testing::AssertionFailure() << "no items.dat";
        if (!game().SendRemoteCall(RemoteCall("OnInitialLogonAccepted")
                                       .Uint32(1, ItemDataWriter::Hash(blob))
                                       .String(2, servers.GetAddress())
                                       .String(3, "cdn/")))
            return ::testing::AssertionFailure() << "the call was not sent";
        return ::testing::AssertionSuccess();
    }

    // Drives until done, keeping the longest frame and the sum of all (in main-thread CPU time: a busy machine takes
    // real time, not that) and whether the overlay stayed up while the files were checked.
    template <typename Done> ::testing::AssertionResult TimedDrive(const std::string& condition, Done done)
    {
        return DriveUntil(
            condition, servers, clock,
            [&] {
                const double start = ThreadCpuMs();
                Step();
                const double frameMs = ThreadCpuMs() - start;
                worstFrameMs = std::max(worstFrameMs, frameMs);
                allFramesMs += frameMs;
                if (flow().IsCheckingItemFiles())
                {
                    checkFrames++;
                    overlayGone = overlayGone || !app()->GetEntityRoot()->FindEntityByName("InitConnection");
                }
            },
            done, DriveLimits{10.0, 20000, kDriveLoopRealMs, 0});
    }

    // True when this process holds the file open.
    static bool IsOpen(const std::string& path)
    {
        std::error_code error;
        const std::filesystem::path wanted = std::filesystem::weakly_canonical(path, error);
        for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", error))
        {
            std::error_code linkError;
            if (std::filesystem::read_symlink(entry.path(), linkError) == wanted)
                return true;
        }
        return false;
    }

    double worstFrameMs = 0;
    double allFramesMs = 0;
    int checkFrames = 0;
    bool overlayGone = false;
};
}  // namespace

TEST_F(CachedItemFileCheck, MatchingLargeFileIsCheckedAcrossFramesAndNotFetched)
{
    ASSERT_TRUE(AcceptLogonWithBigFile(kBigHash));
    ASSERT_TRUE(TimedDrive("enter_game", [this] { return CountAction("action|enter_game\n") == 1; }));
    // No frame takes the whole file: each hashes a bounded part. Measured against all the frames' time, as a busy
    // machine (a shared host, other tests hashing) stretches every frame's CPU time, not one frame's alone.
    EXPECT_LT(worstFrameMs, allFramesMs / 5);
    EXPECT_GT(checkFrames, 10);
    EXPECT_FALSE(overlayGone);
    EXPECT_TRUE(log.HasLine("We'll need to update 0 files."));
    EXPECT_TRUE(content().GetRequests().empty());
    EXPECT_FALSE(IsOpen(scope.dir() + kBigCached));

    // On to the world select screen.
    ServerUpdateRecord inventory;
    inventory.packetType = kInventoryType;
    ASSERT_TRUE(game().SendUpdate(inventory));
    ASSERT_TRUE(game().SendRemoteCall(RemoteCall("OnRequestWorldSelectMenu").String(1, "default|START\n")));
    ASSERT_TRUE(Drive("the world select screen", [this] {
        Entity* root = app()->GetEntityRoot();
        return root->FindEntityByName("WorldSelectMenu") && !root->FindEntityByName("InitConnection");
    }));
    std::error_code error;
    EXPECT_EQ(std::filesystem::file_size(scope.dir() + kBigCached, error), uint64_t(kBigSize));
}

TEST_F(CachedItemFileCheck, ChangedLargeFileIsFetchedAfterItsCheck)
{
    const std::string fresh = "fresh item file";
    content().RouteReply("/cdn/game/big.qvtex",
                         {HttpReply(200, "Content-Length: " + std::to_string(fresh.size()) + "\r\n", fresh)});
    ASSERT_TRUE(AcceptLogonWithBigFile(ItemDataWriter::Hash(fresh)));
    ASSERT_TRUE(TimedDrive("enter_game", [this] { return CountAction("action|enter_game\n") == 1; }));
    EXPECT_LT(worstFrameMs, allFramesMs / 5);
    EXPECT_GT(checkFrames, 10);
    EXPECT_TRUE(log.HasLine("We'll need to update 1 files."));
    ASSERT_EQ(content().GetRequests().size(), 1u);
    EXPECT_EQ(ReadFileText(scope.dir() + kBigCached), fresh);
}

TEST_F(CachedItemFileCheck, CancelStopsTheCheckAndClosesTheFile)
{
    ASSERT_TRUE(AcceptLogonWithBigFile(kBigHash));
    ASSERT_TRUE(Drive("the check", [this] { return flow().IsCheckingItemFiles(); }));
    ASSERT_TRUE(IsOpen(scope.dir() + kBigCached));

    Entity* overlay = app()->GetEntityRoot()->FindEntityByName("InitConnection");
    ASSERT_NE(overlay, nullptr);
    ASSERT_TRUE(Tap(overlay->FindEntityByName("Cancel")));
    EXPECT_TRUE(log.HasLine("Item file check stopped at cache/game/big.qvtex"));
    EXPECT_FALSE(flow().IsCheckingItemFiles());
    EXPECT_FALSE(IsOpen(scope.dir() + kBigCached));

    const double until = clock.Now() + 15000.0;
    ASSERT_TRUE(Drive("15 s after Cancel", [&] { return clock.Now() >= until; }));
    EXPECT_FALSE(log.Contains("We'll need to update"));
    EXPECT_TRUE(content().GetRequests().empty());
    EXPECT_EQ(CountAction("action|enter_game\n"), 0);
    EXPECT_NE(app()->GetEntityRoot()->FindEntityByName("OnlineMenu"), nullptr);
    std::error_code error;
    EXPECT_EQ(std::filesystem::file_size(scope.dir() + kBigCached, error), uint64_t(kBigSize));
}
