/*
 * Checks the item table from end to end. ItemDataWriter builds blobs in the wire layout, and
 * ItemInfoManager::Load parses them into ItemInfo entries reached by position. The tests cover the
 * defaults, every field, the refusal of damaged blobs with the old table kept, odd values kept as
 * received, and ItemSortKey. The FileQueueTest fixture then loads a table and drives
 * ItemFileList::Advance with a work budget until it reports the list finished. It checks the
 * download records against files written into the game and cache/game folders.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include "source/App.h"
#include "source/Server/ItemFileList.h"
#include "source/Server/ItemInfo.h"
#include "source/Server/ItemInfoManager.h"
#include "tests/game/GameTestSupport.h"
#include "tests/support/FileText.h"
#include "tests/support/LogCapture.h"
#include "tests/support/server/ItemDataWriter.h"
#include "vantor/core/FileLookup.h"

namespace
{
// Passes the vector's data pointer and size, so a test can load a writer's blob in one call.
bool Load(ItemInfoManager& manager, const std::vector<uint8_t>& blob) { return manager.Load(blob.data(), blob.size()); }

// Two records with every field set to a value of its own.
std::vector<ItemDataRecord> GoldenRecords()
{
    // Dirt sets maxAmount to 0, which the golden test checks makes IsConsumedWhenPlaced false; the
    // default of 99 makes it true.
    ItemDataRecord dirt;
    dirt.id = 2;
    dirt.type = 11;
    dirt.material = 0;
    dirt.name = "Dirt";
    dirt.textureFile = "tiles_page1.qvtex";
    dirt.textureHash = 0x11223344;
    dirt.reserved2 = 7;
    dirt.color = 0x80FF40C0;
    dirt.textureX = 3;
    dirt.textureY = 4;
    dirt.renderType = 1;
    dirt.reserved3 = 9;
    dirt.collisionType = 2;
    dirt.hitsToBreak = 6;
    dirt.healTimeSec = 8;
    dirt.clothingSlot = 5;
    dirt.rarity = 0x1234;
    dirt.maxAmount = 0;
    dirt.extraFile = "audio/dirt.wav";
    dirt.extraFileHash = 0xAABBCCDD;
    dirt.toggleIntervalMs = 250;
    dirt.seedBaseFrame = 10;
    dirt.seedOverlayFrame = 11;
    dirt.treeBaseFrame = 12;
    dirt.treeOverlayFrame = 13;
    dirt.seedColor1 = 0x01020304;
    dirt.seedColor2 = 0x05060708;
    dirt.reserved4 = 0xBEEF;
    dirt.reserved5 = 0xCAFE;
    dirt.matureTimeSec = 3600;

    // Glass sets only four fields, so its loaded entry must show the defaults for the rest, such
    // as renderType 2 and toggleIntervalMs 400.
    ItemDataRecord glass;
    glass.id = 77;
    glass.type = 12;
    glass.material = 1;
    glass.name = "Glass Pane";
    return {dirt, glass};
}
}  // namespace

// The expected bytes show the layout: numbers are little-endian (400 is 0x90 0x01), the version
// takes 2 bytes and the count 4, the id 4, type and material one byte each, and each string is a
// 2-byte length followed by its bytes. A record with empty strings comes to 63 bytes.
TEST(ItemData, WriterProducesTheWireLayoutOfADefaultRecord)
{
    // Checks the tests' writer itself against the format, byte for byte.
    const std::vector<uint8_t> expected = {
        0x01, 0x00, 0x01, 0x00, 0x00, 0x00,                    // version, count 1
        0x00, 0x00, 0x00, 0x00, 0x0B, 0x00,                    // id 0, type 11, material 0
        0x00, 0x00, 0x00, 0x00,                                // name "", texture ""
        0x00, 0x00, 0x00, 0x00, 0x00,                          // texture hash, reserved2
        0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x02, 0x00, 0x01,  // colour, x, y, render 2, reserved3, collision 1
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x63,  // hits, heal, slot, rarity, max 99
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00,                    // extra "", extra hash
        0x90, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,        // toggle 400, four frames
        0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,        // seed colours
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};       // reserved4, reserved5, mature
    EXPECT_EQ(ItemDataWriter::Write({ItemDataRecord()}), expected);
}

// Pins the defaults of a fresh ItemInfo, and shows that a manager nothing was loaded into reports
// no table and no items.
TEST(ItemData, DefaultItemHasTheTableDefaults)
{
    const ItemInfo item;
    EXPECT_EQ(item.type, 11);
    EXPECT_EQ(item.renderType, 2);
    EXPECT_EQ(item.collisionType, 1);
    EXPECT_EQ(item.color, 0xFFFFFFFFu);
    EXPECT_EQ(item.maxAmount, 99);
    EXPECT_EQ(item.toggleIntervalMs, 400u);
    EXPECT_EQ(item.seedColor1, 0xFFFFFFFFu);
    EXPECT_EQ(item.seedColor2, 0xFFFFFFFFu);
    EXPECT_EQ(item.material, 0);
    EXPECT_EQ(item.clothingSlot, 0);
    EXPECT_EQ(item.matureTimeSec, 0u);
    EXPECT_TRUE(item.name.empty() && item.textureFile.empty() && item.extraFile.empty());
    EXPECT_TRUE(item.IsConsumedWhenPlaced());

    ItemInfoManager manager;
    EXPECT_FALSE(manager.IsLoaded());
    EXPECT_EQ(manager.GetItemCount(), 0);
}

TEST(ItemData, GoldenBlobFillsEveryField)
{
    const std::vector<uint8_t> blob = ItemDataWriter::Write(GoldenRecords());
    // 6 header bytes, then per record the 63 fixed bytes plus its string bytes: Dirt adds 4 for
    // its name, 17 for the texture file and 14 for the extra file, and Glass Pane adds 10.
    ASSERT_EQ(blob.size(), 6u + (63 + 4 + 17 + 14) + (63 + 10));
    ItemInfoManager manager;
    ASSERT_TRUE(Load(manager, blob));
    EXPECT_TRUE(manager.IsLoaded());
    ASSERT_EQ(manager.GetItemCount(), 2);

    // Entries are reached by their position in the blob, counting from 0.
    const ItemInfo& a = manager.GetItem(0);
    EXPECT_EQ(a.id, 2u);
    EXPECT_EQ(a.type, 11);
    EXPECT_EQ(a.material, 0);
    EXPECT_EQ(a.name, "Dirt");
    EXPECT_EQ(a.textureFile, "tiles_page1.qvtex");
    EXPECT_EQ(a.textureHash, 0x11223344u);
    EXPECT_EQ(a.reserved2, 7);
    EXPECT_EQ(a.color, 0x80FF40C0u);
    EXPECT_EQ(a.textureX, 3);
    EXPECT_EQ(a.textureY, 4);
    EXPECT_EQ(a.renderType, 1);
    EXPECT_EQ(a.reserved3, 9);
    EXPECT_EQ(a.collisionType, 2);
    EXPECT_EQ(a.hitsToBreak, 6);
    EXPECT_EQ(a.healTimeSec, 8u);
    EXPECT_EQ(a.clothingSlot, 5);
    EXPECT_EQ(a.rarity, 0x1234);
    EXPECT_EQ(a.maxAmount, 0);
    EXPECT_FALSE(a.IsConsumedWhenPlaced());
    EXPECT_EQ(a.extraFile, "audio/dirt.wav");
    EXPECT_EQ(a.extraFileHash, 0xAABBCCDDu);
    EXPECT_EQ(a.toggleIntervalMs, 250u);
    EXPECT_EQ(a.seedBaseFrame, 10);
    EXPECT_EQ(a.seedOverlayFrame, 11);
    EXPECT_EQ(a.treeBaseFrame, 12);
    EXPECT_EQ(a.treeOverlayFrame, 13);
    EXPECT_EQ(a.seedColor1, 0x01020304u);
    EXPECT_EQ(a.seedColor2, 0x05060708u);
    EXPECT_EQ(a.reserved4, 0xBEEF);
    EXPECT_EQ(a.reserved5, 0xCAFE);
    EXPECT_EQ(a.matureTimeSec, 3600u);

    const ItemInfo& b = manager.GetItem(1);
    EXPECT_EQ(b.id, 77u);  // kept, but the record sits at id 1
    EXPECT_EQ(b.type, 12);
    EXPECT_EQ(b.material, 1);
    EXPECT_EQ(b.name, "Glass Pane");
    EXPECT_EQ(b.renderType, 2);
    EXPECT_EQ(b.toggleIntervalMs, 400u);
    // GetItemSafe returns the same entry GetItem does when in range, and nullptr for 2, one past
    // the count, and for -1.
    EXPECT_EQ(manager.GetItemSafe(1), &manager.GetItem(1));
    EXPECT_EQ(manager.GetItemSafe(2), nullptr);
    EXPECT_EQ(manager.GetItemSafe(-1), nullptr);

    // Index 1 is the glass record even though its id field is 77, so the change shows through the
    // reference b.
    manager.SetItemTexture(1, 1, 5, 6);
    EXPECT_EQ(b.renderType, 1);
    EXPECT_EQ(b.textureX, 5);
    EXPECT_EQ(b.textureY, 6);
    manager.SetItemTexture(9, 1, 5, 6);  // unknown id: nothing happens
}

TEST(ItemData, EmptyTableIsLoaded)
{
    ItemInfoManager manager;
    // A blob with only the header and a count of 0 still loads and marks the manager loaded.
    ASSERT_TRUE(Load(manager, ItemDataWriter::Write({})));
    EXPECT_TRUE(manager.IsLoaded());
    EXPECT_EQ(manager.GetItemCount(), 0);
    EXPECT_EQ(manager.GetItemSafe(0), nullptr);
}

TEST(ItemData, DamagedBlobsFailAndKeepTheOldTable)
{
    ItemInfoManager manager;
    ItemDataRecord old;
    old.name = "Old";
    // A one-record table is loaded first, so every failed load below can be checked against it.
    ASSERT_TRUE(Load(manager, ItemDataWriter::Write({old})));

    const std::vector<uint8_t> blob = ItemDataWriter::Write(GoldenRecords());
    for (size_t cut = 0; cut < blob.size(); cut++)
    {
        // A copy of exactly cut bytes, so the sanitizers see any read past its end.
        std::vector<uint8_t> shortBlob(blob.begin(), blob.begin() + static_cast<std::ptrdiff_t>(cut));
        // Every proper prefix of the golden blob must fail, from zero bytes (passed as nullptr) up
        // to one byte short, and after each the old record must be untouched.
        EXPECT_FALSE(manager.Load(cut ? shortBlob.data() : nullptr, cut)) << cut;
        ASSERT_EQ(manager.GetItemCount(), 1) << cut;
        EXPECT_EQ(manager.GetItem(0).name, "Old") << cut;
    }

    // A count no blob of this size can hold is refused before anything is allocated.
    const std::vector<uint8_t> huge = {0x01, 0x00, 0xFF, 0xFF, 0xFF, 0xFF};
    EXPECT_FALSE(Load(manager, huge));
    std::vector<uint8_t> twoClaimed = ItemDataWriter::Write({ItemDataRecord()});
    // Byte 2 is the low byte of the count, so the blob now claims two records but holds one.
    twoClaimed[2] = 2;
    EXPECT_FALSE(Load(manager, twoClaimed));
    // A string length past the end.
    std::vector<uint8_t> longName = ItemDataWriter::Write({ItemDataRecord()});
    // Offset 12 is the low byte of the name length, after the 6 header bytes, the 4-byte id and
    // the type and material bytes; 0xFF claims a 255-byte name.
    longName[10 + 2] = 0xFF;
    EXPECT_FALSE(Load(manager, longName));
    EXPECT_EQ(manager.GetItem(0).name, "Old");
    EXPECT_TRUE(manager.IsLoaded());

    ItemInfoManager fresh;
    // A manager with no table stays unloaded when its first load fails.
    EXPECT_FALSE(Load(fresh, huge));
    EXPECT_FALSE(fresh.IsLoaded());
}

// Out-of-range codes and zero timers are stored as read, not replaced by defaults such as 400 for
// toggleIntervalMs.
TEST(ItemData, UnknownValuesAreKeptAsReceived)
{
    ItemDataRecord odd;
    odd.type = 250;
    odd.clothingSlot = 200;
    odd.renderType = 9;
    odd.toggleIntervalMs = 0;
    odd.matureTimeSec = 0;
    odd.collisionType = 7;
    ItemInfoManager manager;
    ASSERT_TRUE(Load(manager, ItemDataWriter::Write({odd})));
    const ItemInfo& item = manager.GetItem(0);
    EXPECT_EQ(item.type, 250);
    EXPECT_EQ(item.clothingSlot, 200);
    EXPECT_EQ(item.renderType, 9);
    EXPECT_EQ(item.toggleIntervalMs, 0u);
    EXPECT_EQ(item.matureTimeSec, 0u);
    EXPECT_EQ(item.collisionType, 7);
}

TEST(ItemData, SortKey)
{
    struct Row
    {
        int32_t type;
        uint16_t rarity;
        int32_t key;
    };
    // The rows pin the key: type 0 gives 0 and type 1 gives 5000. Type 14 gives 70000 plus rarity.
    // Every other listed type, including -1 and 15, gives 55000 plus rarity; for example, type 13
    // with rarity 7 gives 55007.
    const Row rows[] = {{0, 0, 0},      {1, 0, 5000},     {13, 7, 55007}, {14, 3, 70003},
                        {-1, 0, 55000}, {11, 999, 55999}, {15, 0, 55000}, {2, 1, 55001}};
    for (const Row& row : rows)
    {
        ItemInfo item;
        item.type = row.type;
        item.rarity = row.rarity;
        EXPECT_EQ(ItemSortKey(item), row.key) << row.type << "/" << row.rarity;
    }
}

namespace
{
// Each test runs in a GameAppScope whose folder holds the local and cache copies the list is
// compared against.
class FileQueueTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        scope.app()->UpdateFrame();  // makes the cache folder
        // Put writes the local copies into these two folders under the scope folder.
        mkdir((scope.dir() + "game").c_str(), 0755);
        mkdir((scope.dir() + "cache/game").c_str(), 0755);
    }
    // Writes a file under the scope folder and fails the test if it cannot.
    void Put(const std::string& path, const std::string& bytes)
    {
        ASSERT_TRUE(WriteFileText(scope.dir() + path, bytes));
    }
    // The list of the records' files, made in steps of the given work.
    std::vector<DownloadRecord> Queue(const std::vector<ItemDataRecord>& records,
                                      size_t step = FileLookup::kNoLimit)
    {
        ItemInfoManager manager;
        EXPECT_TRUE(Load(manager, ItemDataWriter::Write(records)));
        ItemFileList list;
        // work is reset to step before each Advance call, which returns true once the list is
        // finished. The cap of 100000 calls turns a list that never finishes into a failure
        // instead of a hang.
        for (int steps = 0; steps < 100000; steps++)
        {
            size_t work = step;
            if (list.Advance(manager, work))
                return list.TakeRecords();
        }
        ADD_FAILURE() << "the list was not made";
        return {};
    }
    static ItemDataRecord Texture(const std::string& file, uint32_t hash)
    {
        ItemDataRecord record;
        record.textureFile = file;
        record.textureHash = hash;
        return record;
    }

    GameAppScope scope;
};
}  // namespace

TEST_F(FileQueueTest, RecordsFollowNamesHashesAndLocalCopies)
{
    Put("game/base.qvtex", "base bytes");
    Put("game/both.qvtex", "old base");
    Put("cache/game/both.qvtex", "new cache");
    // Names written for a file system that ignores case.
    Put("game/Upper.QVTEX", "upper");
    Put("cache/game/Mixed.qvtex", "mixed");
    const uint32_t baseHash = ItemDataWriter::Hash(std::string("base bytes"));
    const uint32_t cacheHash = ItemDataWriter::Hash(std::string("new cache"));

    ItemDataRecord extra;
    extra.extraFile = "audio/x.wav";
    extra.extraFileHash = 0x1234;
    ItemDataRecord unnamed = Texture("", 0x99);
    ItemDataRecord unhashed = Texture("nohash.qvtex", 0);
    // Records with an empty name or a zero hash give no entry. Texture names get the game/ prefix,
    // while the extra file keeps its name as written. A name seen before is skipped, so the second
    // base.qvtex and the second missing.qvtex give none. Repeats are matched by exact case, since
    // mixed and MIXED both appear.
    const std::vector<ItemDataRecord> records = {
        Texture("base.qvtex", baseHash),  unnamed, unhashed, Texture("both.qvtex", cacheHash),
        Texture("missing.qvtex", 5),      extra,   Texture("base.qvtex", baseHash),
        Texture("upper.qvtex", 6),        Texture("mixed.qvtex", 7), Texture("MIXED.qvtex", 8),
        Texture("missing.qvtex", 9)};

    struct Expected
    {
        const char* name;
        std::string localPath;
        bool needsUpdate;
        uint32_t hash;
        int32_t itemId;
    };
    // localPath is the name under the scope folder unless a cache copy exists, which gives the
    // relative cache path and wins over the game copy. Files found in either folder, whatever the
    // case of their name on disk, give needsUpdate false, and missing ones give true. itemId is
    // the record's index.
    const Expected expected[] = {{"game/base.qvtex", scope.dir() + "game/base.qvtex", false, baseHash, 0},
                                 {"game/both.qvtex", "cache/game/both.qvtex", false, cacheHash, 3},
                                 {"game/missing.qvtex", scope.dir() + "game/missing.qvtex", true, 5, 4},
                                 {"audio/x.wav", scope.dir() + "audio/x.wav", true, 0x1234, 5},
                                 {"game/upper.qvtex", scope.dir() + "game/upper.qvtex", false, 6, 7},
                                 {"game/mixed.qvtex", "cache/game/mixed.qvtex", false, 7, 8},
                                 {"game/MIXED.qvtex", "cache/game/MIXED.qvtex", false, 8, 9}};
    // At once, and in the smallest steps, where every lookup is cut short and taken up again.
    for (const size_t step : {FileLookup::kNoLimit, FileLookup::kLeastWork})
    {
        SCOPED_TRACE(step);
        // Both budgets must give the same list, so a lookup that is cut short and resumed loses or
        // repeats nothing.
        const std::vector<DownloadRecord> queue = Queue(records, step);
        ASSERT_EQ(queue.size(), std::size(expected));
        for (size_t i = 0; i < queue.size(); i++)
        {
            EXPECT_EQ(queue[i].name, expected[i].name) << i;
            EXPECT_EQ(queue[i].localPath, expected[i].localPath) << i;
            EXPECT_EQ(queue[i].needsUpdate, expected[i].needsUpdate) << i;
            EXPECT_EQ(queue[i].hash, expected[i].hash) << i;
            EXPECT_EQ(queue[i].itemId, expected[i].itemId) << i;
        }
    }
}

TEST_F(FileQueueTest, UnsafeNamesAreSkippedWithTheirItemId)
{
    LogCapture log;
    ItemDataRecord badExtra;
    badExtra.extraFile = "../save.dat";
    badExtra.extraFileHash = 1;
    // Names with .. parts in either slash style, absolute paths, line breaks and a 300-character
    // name are all dropped, leaving only ok.qvtex. The log checks cover items 0, 2 (the extra
    // file) and 7.
    const std::vector<DownloadRecord> queue =
        Queue({Texture("../../x", 1), Texture("ok.qvtex", 1), badExtra, Texture("a\\..\\b", 1), Texture("/abs", 1),
               Texture("a\nb", 1), Texture("c\rd", 1), Texture(std::string(300, 'x'), 1)});
    ASSERT_EQ(queue.size(), 1u);
    EXPECT_EQ(queue[0].name, "game/ok.qvtex");
    EXPECT_TRUE(log.Contains("Item 0 names an unsafe file, skipping it"));
    EXPECT_TRUE(log.Contains("Item 2 names an unsafe file, skipping it"));
    EXPECT_TRUE(log.Contains("Item 7 names an unsafe file, skipping it"));
}
