/*
 * Tests for ParseWorldList, which reads newline-separated, '|'-split text into world list records,
 * and for the label, name-filter and join-request helpers beside it. Each ParseCase pairs its
 * input text with the records it should yield. A value-parameterised test feeds each case through
 * ParseWorldList and compares the results record by record. The remaining plain tests capture the
 * log, or compare the helpers' returned strings.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "source/gui/WorldList.h"
#include "tests/support/LogCapture.h"

namespace
{
// m_label becomes the generated test's name through the suite's name generator, so each label must
// be unique and use only letters, digits or underscores.
struct ParseCase
{
    const char* m_label;
    std::string m_text;
    std::vector<WorldListEntry> m_expected;
};

// Builds an expected Default record; count and scale keep their defaults, which GivesTheRecords
// never compares for this kind.
WorldListEntry Default(const std::string& name)
{
    WorldListEntry e;
    e.m_kind = WorldListEntryKind::Default;
    e.m_name = name;
    return e;
}

// Builds an expected Floater record with every field the comparison checks.
WorldListEntry Floater(const std::string& name, int32_t count, float scale)
{
    WorldListEntry e;
    e.m_kind = WorldListEntryKind::Floater;
    e.m_name = name;
    e.m_count = count;
    e.m_scale = scale;
    return e;
}

class WorldListParse : public ::testing::TestWithParam<ParseCase>
{};

TEST_P(WorldListParse, GivesTheRecords)
{
    const std::vector<WorldListEntry> got = ParseWorldList(GetParam().m_text);
    const std::vector<WorldListEntry>& want = GetParam().m_expected;
    // Asserting first stops the loop from indexing past the shorter vector when the record counts
    // differ.
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); i++)
    {
        // Streaming i names the failing record's position in the message.
        EXPECT_EQ(got[i].m_kind, want[i].m_kind) << i;
        EXPECT_EQ(got[i].m_name, want[i].m_name) << i;
        // Count and scale are compared only for floaters, so Default records may hold any values
        // there.
        if (want[i].m_kind == WorldListEntryKind::Floater)
        {
            EXPECT_EQ(got[i].m_count, want[i].m_count) << i;
            EXPECT_FLOAT_EQ(got[i].m_scale, want[i].m_scale) << i;
        }
    }
}

// Worked cases: "7 players" and "0.5x" keep their leading numbers (7, 0.5). Text with no number
// gives count 0 and scale 1. Scales of zero or below, NaN, inf, too small for a float, or
// overflowing a double fall back to 1. Finite scales of 1e30 and 1e300 stop at 4. Counts saturate
// at the int32 limits. A "default" line without a name and a floater line with three fields are
// skipped.
INSTANTIATE_TEST_SUITE_P(
    Cases, WorldListParse,
    ::testing::Values(
        ParseCase{"Default", "default|START\n", {Default("START")}},
        ParseCase{"BareFloater", "add_floater|HOME|0|1.0\n", {Floater("HOME", 0, 1.0f)}},
        ParseCase{"CountAndScale", "add_floater|BUSY|12|2\n", {Floater("BUSY", 12, 2.0f)}},
        ParseCase{"LeadingNumbersOnly", "add_floater|A|7 players|0.5x\n", {Floater("A", 7, 0.5f)}},
        ParseCase{"NoNumbers", "add_floater|A|many|big\n", {Floater("A", 0, 1.0f)}},
        ParseCase{"ShortLinesSkipped", "default\nadd_floater|A|3\nadd_floater|B|1|1\n", {Floater("B", 1, 1.0f)}},
        ParseCase{"OthersIgnored", "hello|x|y|z\n\n\nadd_floater|C|1|1\n", {Floater("C", 1, 1.0f)}},
        ParseCase{"CrLfEndings", "default|ONE\r\nadd_floater|TWO|4|1.5\r\n", {Default("ONE"), Floater("TWO", 4, 1.5f)}},
        ParseCase{"ScaleZero", "add_floater|A|1|0\n", {Floater("A", 1, 1.0f)}},
        ParseCase{"ScaleNegative", "add_floater|A|1|-1\n", {Floater("A", 1, 1.0f)}},
        ParseCase{"ScaleNaN", "add_floater|A|1|NaN\n", {Floater("A", 1, 1.0f)}},
        ParseCase{"ScaleInf", "add_floater|A|1|inf\n", {Floater("A", 1, 1.0f)}},
        ParseCase{"ScaleTooSmallForAFloat", "add_floater|A|1|.5e-64\n", {Floater("A", 1, 1.0f)}},
        ParseCase{"ScaleBeyondFloat", "add_floater|A|1|1e300\n", {Floater("A", 1, 4.0f)}},
        ParseCase{"ScaleHuge", "add_floater|A|1|1e30\n", {Floater("A", 1, 4.0f)}},
        ParseCase{"ScaleOverflowsDouble", "add_floater|A|1|1e999999\n", {Floater("A", 1, 1.0f)}},
        ParseCase{"CountSaturates", "add_floater|A|99999999999|1\n", {Floater("A", 2147483647, 1.0f)}},
        ParseCase{"NegativeCount", "add_floater|A|-99999999999|1\n", {Floater("A", -2147483647 - 1, 1.0f)}},
        ParseCase{"Empty", "", {}}),
    [](const ::testing::TestParamInfo<ParseCase>& info) { return std::string(info.param.m_label); });
}  // namespace

// Every non-empty line logs "Got " and its first field, including unknown or short lines. The
// blank line logs nothing.
TEST(WorldList, EveryNonEmptyLineLogsItsFirstField)
{
    LogCapture log;
    ParseWorldList("default|A\n\nadd_floater|B\nodd\n");
    EXPECT_EQ(log.Output(), "Got default\nGot add_floater\nGot odd\n");
}

// A count of 0 or -3 gives the bare name. 12 appends the suffix exactly as written in the expected
// string.
TEST(WorldList, FloaterLabels)
{
    EXPECT_EQ(WorldFloaterLabel("HOME", 0), "HOME");
    EXPECT_EQ(WorldFloaterLabel("HOME", -3), "HOME");
    EXPECT_EQ(WorldFloaterLabel("BUSY", 12), "BUSY (`w12``)");
}

// Only ASCII letters and digits survive. The two-byte UTF-8 letter, the '|' and the newline are
// all dropped.
TEST(WorldList, FilterNameCharsKeepsLettersAndDigits)
{
    EXPECT_EQ(FilterNameChars("Hello World!"), "HelloWorld");
    EXPECT_EQ(FilterNameChars("---"), "");
    EXPECT_EQ(FilterNameChars("my world!"), "myworld");
    EXPECT_EQ(FilterNameChars("a\xc3\xa9z09|\n"), "az09");
}

// The name goes out unfiltered, so "my world!" stays as typed. An empty name still produces its
// "name|" line.
TEST(WorldList, JoinRequestCarriesTheNameAsTyped)
{
    EXPECT_EQ(MakeJoinRequestText("my world!"), "action|join_request\nname|my world!\n");
    EXPECT_EQ(MakeJoinRequestText(""), "action|join_request\nname|\n");
}
