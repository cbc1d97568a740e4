#include <gtest/gtest.h>

#include <set>
#include <string>

#include "source/net/KeyValueText.h"
#include "tests/game/ConsoleStandIn.h"
#include "tests/game/GameTestSupport.h"
#include "tests/support/LogCapture.h"
#include "vantor/core/NumberUtils.h"

// Each row checks both the return value and the value; the value starts as "unchanged", so a miss
// must leave it as it was.
TEST(KeyValueText, GetTextValue)
{
    struct Row
    {
        const char* text;
        const char* key;
        int32_t occurrence;
        bool found;
        const char* value;
    };
    // The rows show that the key matches anywhere in the text, even inside a longer key such as
    // xnetID|, and that case must match. The value ends at "\n", at "\r\n" or at the end of the
    // text. Occurrence counts from 1, and a missing second occurrence counts as a miss.
    const Row rows[] = {
        {"spawn|avatar\nnetID|12\nuserID|7\n", "netID|", 1, true, "12"},
        {"spawn|avatar\nxnetID|5\n", "netID|", 1, true, "5"},
        {"spawn|avatar\n", "netID|", 1, false, "unchanged"},
        {"msg|hello\r\nnext|1", "msg|", 1, true, "hello"},
        {"a|1\nmsg|at the end", "msg|", 1, true, "at the end"},
        {"msg|\nnext|1\n", "msg|", 1, true, ""},
        {"msg|\r\n", "msg|", 1, true, ""},
        {"msg|", "msg|", 1, true, ""},
        {"name|one\nname|two\n", "name|", 2, true, "two"},
        {"name|one\n", "name|", 2, false, "unchanged"},
        {"Name|one\n", "name|", 1, false, "unchanged"},
    };
    for (const Row& row : rows)
    {
        std::string value = "unchanged";
        EXPECT_EQ(GetTextValue(row.text, row.key, value, row.occurrence), row.found) << row.text;
        EXPECT_EQ(value, row.value) << row.text;
    }
}

TEST(KeyValueText, GetTextValueInt)
{
    struct Row
    {
        const char* text;
        bool found;
        int32_t value;
    };
    // The number is read up to its first non-digit ("-7x" gives -7). Text with no digits gives 0.
    // Values out of range are clamped to the 32-bit limits. A missing key leaves the value at 42.
    const Row rows[] = {
        {"netID|12\n", true, 12},
        {"netID|-7x\n", true, -7},
        {"netID|abc\n", true, 0},
        {"netID|\n", true, 0},
        {"netID|99999999999\n", true, 2147483647},
        {"netID|-99999999999\n", true, -2147483647 - 1},
        {"other|1\n", false, 42},
    };
    for (const Row& row : rows)
    {
        int32_t value = 42;
        EXPECT_EQ(GetTextValueInt(row.text, "netID|", value), row.found) << row.text;
        EXPECT_EQ(value, row.value) << row.text;
    }
}

TEST(KeyValueText, FloatPairAndRect)
{
    GameAppScope scope;
    LogDisplayStandIn* console = AddConsoleStandIn(scope.app());

    float pair[2] = {-1.0f, -1.0f};
    EXPECT_TRUE(GetTextValueFloatPair("posXY|1|2\n", "posXY|", pair));
    EXPECT_FLOAT_EQ(pair[0], 1.0f);
    EXPECT_FLOAT_EQ(pair[1], 2.0f);
    EXPECT_TRUE(console->lines.empty());

    // With only one part, the call returns false but still sets the first value and zeroes the
    // second, and it writes one warning to the console.
    EXPECT_FALSE(GetTextValueFloatPair("posXY|12.5\n", "posXY|", pair));
    EXPECT_FLOAT_EQ(pair[0], 12.5f);
    EXPECT_FLOAT_EQ(pair[1], 0.0f);
    EXPECT_EQ(console->lines, std::vector<std::string>{"`4WARNING: ```oParm posXY| isn't formatted right``"});

    pair[0] = pair[1] = 7.0f;
    // With a missing key, the call writes nothing: the 7 is kept.
    EXPECT_FALSE(GetTextValueFloatPair("other|1|2\n", "posXY|", pair));
    EXPECT_FLOAT_EQ(pair[0], 7.0f);

    Rect rect(1.0f, 1.0f, 1.0f, 1.0f);
    EXPECT_TRUE(GetTextValueRect("colrect|0|1.5|20|30\n", "colrect|", rect));
    EXPECT_FLOAT_EQ(rect.left, 0.0f);
    EXPECT_FLOAT_EQ(rect.top, 1.5f);
    EXPECT_FLOAT_EQ(rect.right, 20.0f);
    EXPECT_FLOAT_EQ(rect.bottom, 30.0f);

    LogCapture log;
    // With three of the four parts, the call returns false, zeroes every side and logs the
    // shortage.
    EXPECT_FALSE(GetTextValueRect("colrect|0|1|20\n", "colrect|", rect));
    EXPECT_FLOAT_EQ(rect.left, 0.0f);
    EXPECT_FLOAT_EQ(rect.top, 0.0f);
    EXPECT_FLOAT_EQ(rect.right, 0.0f);
    EXPECT_FLOAT_EQ(rect.bottom, 0.0f);
    EXPECT_TRUE(log.HasLine("not enough parts to make rect"));
}

TEST(KeyValueText, StripEmoticons)
{
    struct Row
    {
        const char* in;
        const char* out;
    };
    // Each face is removed along with its characters but not the spaces around it, so "hi :) >:(
    // there" keeps three spaces. The rows show :), >:(, :(, :O, :P, :o and :p being removed.
    const Row rows[] = {
        {"hi :) >:( there", "hi   there"},  {">:(", ""},    {"a:(b:Oc:Pd:oe:pf", "abcdef"},
        {"no faces here", "no faces here"}, {":):):)", ""},
    };
    for (const Row& row : rows)
    {
        std::string text = row.in;
        StripEmoticons(text);
        EXPECT_EQ(text, row.out) << row.in;
    }
}

// The start-up seed decides the names, so two players rarely share one.
TEST(KeyValueText, RandomNameWordsComeFromTheSeededGenerator)
{
    struct Row
    {
        uint32_t seed;
        const char* first;
        const char* second;
    };
    // Reseeding before each row makes the two words that follow depend only on the seed.
    const Row rows[] = {{1, "Luck", "Solid"}, {2, "You", "Killer"}, {3, "Einst", "Lite"}};
    for (const Row& row : rows)
    {
        SeedRandomGenerator(row.seed);
        EXPECT_EQ(RandomNameWord(), row.first) << row.seed;
        EXPECT_EQ(RandomNameWord(), row.second) << row.seed;
    }
}

TEST(KeyValueText, RandomNameWordGivesOnlyTheWords)
{
    const std::set<std::string> words = {
        "Death",  "Gar",    "Lite",   "Flame",  "Ice",   "Zero",  "Hack",  "Atre",  "Luck", "Bucks", "Playa",
        "Killer", "You",    "Flash",  "Banana", "Einst", "Azure", "Grip",  "Knuck", "Dirt", "Solid", "Snake",
        "Duck",   "Hammer", "Sickle", "Pants",  "Tooth", "Gold",  "Shiny", "Cream", "Pie",  "Dawn",  "Brave"};
    // Guards the list itself: a duplicate or a missing word would change this count.
    ASSERT_EQ(words.size(), 33u);
    std::set<std::string> seen;
    // 2000 draws from 33 words leave every word very likely to appear, so the set of words seen
    // must equal the whole list.
    for (int i = 0; i < 2000; i++)
    {
        const std::string word = RandomNameWord();
        EXPECT_EQ(words.count(word), 1u) << word;
        seen.insert(word);
    }
    EXPECT_EQ(seen, words);
}
