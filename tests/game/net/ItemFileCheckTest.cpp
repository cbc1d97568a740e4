// The check of the item files' local copies in bounded steps: what each copy comes to, and how far one step goes.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

#include "source/net/ItemFileCheck.h"
#include "tests/support/FileText.h"
#include "tests/support/LogCapture.h"
#include "tests/support/SparseFile.h"
#include "tests/support/TempDir.h"
#include "tests/support/server/ItemDataWriter.h"

namespace
{
DownloadRecord Record(const std::string& path, uint32_t hash, bool missing = false)
{
    DownloadRecord record;
    record.name = path;
    record.localPath = path;
    record.hash = hash;
    record.needsUpdate = missing;
    return record;
}

// Advances with the given step until done; the number of steps, or -1 past the limit.
int StepsToFinish(ItemFileCheck& check, size_t step, int limit = 1000)
{
    for (int steps = 1; steps <= limit; steps++)
    {
        if (check.Advance(step))
            return steps;
    }
    return -1;
}
}  // namespace

TEST(ItemFileCheck, EachCopyIsComparedWithItsHashInOrder)
{
    TempDir dir;
    LogCapture log;
    const std::string same = dir.Path("same.qvtex");
    const std::string changed = dir.Path("changed.qvtex");
    const std::string gone = dir.Path("gone.qvtex");
    const std::string folder = dir.Path("folder.qvtex");
    const std::string missing = dir.Path("missing.qvtex");
    // A file larger than one step, so the others wait while it is read.
    const std::string large = dir.Path("large.qvtex");
    ASSERT_TRUE(WriteFileText(same, std::string("same bytes")));
    ASSERT_TRUE(WriteFileText(changed, std::string("new bytes")));
    ASSERT_TRUE(WriteFileText(gone, std::string("gone bytes")));
    ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
    ASSERT_TRUE(MakeSparseFile(large, 3 * 65536, {{0, 'L'}}));
    std::vector<uint8_t> largeBytes(3 * 65536, 0);
    largeBytes[0] = 'L';

    struct Row
    {
        std::string path;
        uint32_t hash;
        bool missing;      // as listed
        bool needsUpdate;  // as checked
    };
    const Row rows[] = {
        {large, ItemDataWriter::Hash(largeBytes), false, false},
        {same, ItemDataWriter::Hash(std::string("same bytes")), false, false},
        {changed, ItemDataWriter::Hash(std::string("old bytes")), false, true},
        {missing, 7, true, true},
        {gone, ItemDataWriter::Hash(std::string("gone bytes")), false, true},
        {folder, 9, false, true},
    };
    std::vector<DownloadRecord> records;
    for (const Row& row : rows)
        records.push_back(Record(row.path, row.hash, row.missing));

    ItemFileCheck check(records);
    ASSERT_FALSE(check.Advance(65536));
    EXPECT_EQ(check.GetCurrentFile(), large);
    // Gone after the listing, before its turn.
    ASSERT_EQ(unlink(gone.c_str()), 0);
    ASSERT_GT(StepsToFinish(check, 65536), 0);
    EXPECT_EQ(check.GetCurrentFile(), "");

    ASSERT_EQ(check.GetRecords().size(), std::size(rows));
    for (size_t i = 0; i < std::size(rows); i++)
    {
        EXPECT_EQ(check.GetRecords()[i].localPath, rows[i].path) << i;
        EXPECT_EQ(check.GetRecords()[i].needsUpdate, rows[i].needsUpdate) << rows[i].path;
    }
    EXPECT_TRUE(log.HasLine("Item file " + gone + " could not be read for its check, fetching it again"));
    EXPECT_TRUE(log.HasLine("Item file " + folder + " could not be read for its check, fetching it again"));
    EXPECT_FALSE(log.Contains(missing));
}

TEST(ItemFileCheck, AStepReadsNoMoreThanItMay)
{
    TempDir dir;
    // 1 MiB and a byte in steps of 256 KiB: the opening counts against the first step.
    const std::string large = dir.Path("large.qvtex");
    ASSERT_TRUE(MakeSparseFile(large, kSparseMiB + 1, {{kSparseMiB, 'E'}}));
    std::vector<uint8_t> bytes(kSparseMiB + 1, 0);
    bytes[kSparseMiB] = 'E';
    ItemFileCheck one({Record(large, ItemDataWriter::Hash(bytes))});
    EXPECT_EQ(StepsToFinish(one, 256 * 1024), 5);
    EXPECT_FALSE(one.GetRecords()[0].needsUpdate);

    // Many small files are spread over steps too.
    std::vector<DownloadRecord> small;
    for (int i = 0; i < 100; i++)
    {
        const std::string path = dir.Path("small" + std::to_string(i) + ".qvtex");
        ASSERT_TRUE(WriteFileText(path, std::string("tiny")));
        small.push_back(Record(path, ItemDataWriter::Hash(std::string("tiny"))));
    }
    ItemFileCheck many(small);
    EXPECT_EQ(StepsToFinish(many, ItemFileCheck::kBytesPerStep), 2);
    for (const DownloadRecord& record : many.GetRecords())
        EXPECT_FALSE(record.needsUpdate) << record.localPath;
}

// A copy cut or grown while it is read is not the file that was opened, whatever the bytes read hash to: here each
// hashes to what its record asks for, so only the change of size tells.
TEST(ItemFileCheck, ACopyCutOrGrownDuringItsCheckIsFetched)
{
    constexpr size_t kKiB = 1024;
    // The first step opens the file and reads this much of it.
    constexpr size_t kFirstRead = 256 * kKiB;
    std::vector<uint8_t> bytes(1024 * kKiB);
    for (size_t i = 0; i < bytes.size(); i++)
        bytes[i] = static_cast<uint8_t>(i * 7 % 251);
    const auto prefix = [&](size_t size) { return std::vector<uint8_t>(bytes.begin(), bytes.begin() + size); };
    std::vector<uint8_t> grown = bytes;
    grown.insert(grown.end(), bytes.begin(), bytes.begin() + 256 * kKiB);

    struct Row
    {
        const char* name;
        long cutTo;                       // the size it is cut to after the first step; -1: not cut
        const std::vector<uint8_t>* all;  // its bytes after the first step (more than before: written on)
        uint32_t hash;                    // the hash its record asks for: that of the bytes there are to read
        bool needsUpdate;
    };
    const std::vector<uint8_t> cutBelow = prefix(kFirstRead);
    const std::vector<uint8_t> cutBeyond = prefix(512 * kKiB);
    const Row rows[] = {
        {"unchanged", -1, &bytes, ItemDataWriter::Hash(bytes), false},
        {"cut below what was read", 100 * kKiB, &cutBelow, ItemDataWriter::Hash(cutBelow), true},
        {"cut beyond what was read", 512 * kKiB, &cutBeyond, ItemDataWriter::Hash(cutBeyond), true},
        {"grown", -1, &grown, ItemDataWriter::Hash(grown), true},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        TempDir dir;
        LogCapture log;
        const std::string path = dir.Path("copy.qvtex");
        ASSERT_TRUE(WriteFileText(path, bytes));
        ItemFileCheck check({Record(path, row.hash)});
        ASSERT_FALSE(check.Advance(ItemFileCheck::kBytesPerFile + kFirstRead));
        ASSERT_EQ(check.GetCurrentFile(), path);
        if (row.cutTo >= 0)
            ASSERT_EQ(truncate(path.c_str(), row.cutTo), 0);
        if (row.all->size() > bytes.size())
        {
            // The same file, written on at its end.
            FILE* file = std::fopen(path.c_str(), "ab");
            ASSERT_NE(file, nullptr);
            const size_t more = row.all->size() - bytes.size();
            EXPECT_EQ(std::fwrite(row.all->data() + bytes.size(), 1, more, file), more);
            ASSERT_EQ(std::fclose(file), 0);
        }
        ASSERT_GT(StepsToFinish(check, kFirstRead), 0);
        EXPECT_EQ(check.GetRecords()[0].needsUpdate, row.needsUpdate);
        EXPECT_EQ(log.HasLine("Item file " + path + " could not be read for its check, fetching it again"),
                  row.needsUpdate);
    }
}
