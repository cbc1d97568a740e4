// Looking up many files in one folder: the folder is read once, however many names are looked for, and a lookup
// cut short by its work goes on where it stopped.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstddef>
#include <string>
#include <vector>

#include "tests/support/FileText.h"
#include "tests/support/TempDir.h"
#include "vantor/core/FileLookup.h"

namespace
{
constexpr int kFiles = 500;

// A folder of kFiles files named "File<i>.Dat".
class FileLookupTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(mkdir(dir.Path("Sheets").c_str(), 0755), 0);
        for (int i = 0; i < kFiles; i++)
            ASSERT_TRUE(WriteFileText(dir.Path("Sheets/File" + std::to_string(i) + ".Dat"), std::string("x")));
    }

    // Finds the path with the work given to each try; the result and the work all the tries took.
    FileLookup::Result Find(FileLookup& lookup, const std::string& path, size_t step, std::string& found,
                            size_t& spent)
    {
        for (int tries = 0; tries < 100000; tries++)
        {
            size_t work = step;
            const FileLookup::Result result = lookup.Find(path, found, work);
            spent += step - work;
            if (result != FileLookup::Result::Pending)
                return result;
        }
        ADD_FAILURE() << path << " is still pending";
        return FileLookup::Result::Pending;
    }

    TempDir dir;
};
}  // namespace

TEST_F(FileLookupTest, AFolderIsReadOnceForAllItsNames)
{
    struct Row
    {
        const char* name;
        size_t step;
    };
    const Row rows[] = {{"at once", 1000000}, {"in the smallest steps", FileLookup::kLeastWork}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        FileLookup lookup;
        size_t spent = 0;
        std::string found;
        // Every file by its name in other letter case, through the folder in other case too, then as many names
        // that are not there.
        for (int i = 0; i < kFiles; i++)
        {
            const std::string wanted = dir.Path("sheets\\FILE" + std::to_string(i) + ".dat");
            ASSERT_EQ(Find(lookup, wanted, row.step, found, spent), FileLookup::Result::Found) << wanted;
            EXPECT_EQ(found, dir.Path("Sheets/File" + std::to_string(i) + ".Dat"));
        }
        for (int i = 0; i < kFiles; i++)
        {
            const std::string wanted = dir.Path("sheets/other" + std::to_string(i) + ".dat");
            ASSERT_EQ(Find(lookup, wanted, row.step, found, spent), FileLookup::Result::Missing) << wanted;
        }
        // Each entry read once, and a few queries a name: reading the folder for each name would be a hundred
        // times more.
        const size_t names = 2 * kFiles;
        EXPECT_LE(spent, kFiles + 12 * names) << spent;
    }
}

TEST_F(FileLookupTest, NoWorkIsPendingAndTheFoundFileIsTheSame)
{
    FileLookup lookup;
    std::string found = "unchanged";
    size_t work = 0;
    EXPECT_EQ(lookup.Find(dir.Path("Sheets/File1.Dat"), found, work), FileLookup::Result::Pending);
    EXPECT_EQ(found, "unchanged");
    // A folder is no file, and a name that only a folder matches is missing.
    work = FileLookup::kNoLimit;
    EXPECT_EQ(lookup.Find(dir.Path("sheets"), found, work), FileLookup::Result::Missing);
    EXPECT_EQ(lookup.Find(dir.Path("SHEETS/file1.dat/x"), found, work), FileLookup::Result::Missing);
    EXPECT_EQ(lookup.Find(dir.Path("SHEETS/file1.dat"), found, work), FileLookup::Result::Found);
    EXPECT_EQ(found, dir.Path("Sheets/File1.Dat"));
}
