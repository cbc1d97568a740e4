/*
 * Tests LineScanner, which finds the line whose first field equals a key and returns one of that
 * line's fields. FindValue and SplitLine each answer one query at a time. StartSearch followed by
 * repeated Search calls looks up several keys in one pass, a slice of bytes per call, until Search
 * returns true. After that, Found, Value and WasCut give each key's result by its position in the
 * key list.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vantor/core/LineScanner.h"
#include "vantor/core/Logging.h"
#include "tests/support/LogCapture.h"

TEST(LineScanner, FindValueTable)
{
    // The text opens with an empty line and mixes "\r\n" and "\n" endings, so line breaks and
    // carriage-return removal are exercised together.
    LineScanner scanner("\r\nserver|first\r\n\nport|17091\r\nserver|second\nflag\nempty|\nx|a|b\n");
    // Field 0 is the key itself, and a key must equal the whole first field, so "serv" matches
    // nothing. An index past the last field, or a line with no separator, gives an empty value.
    struct Case
    {
        const char* key;
        uint32_t index;
        const char* expected;
    } cases[] = {
        {"server", 1, "first"},                                     // first match wins, "\r" removed
        {"port", 1, "17091"},   {"empty", 1, ""}, {"flag", 1, ""},  // no field 1
        {"x", 2, "b"},          {"x", 9, ""},     {"missing", 1, ""}, {"serv", 1, ""}, {"port", 0, "port"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(scanner.FindValue(c.key, c.index, "|"), c.expected) << c.key;
}

TEST(LineScanner, LinesAndSplitLine)
{
    LineScanner scanner;
    EXPECT_TRUE(scanner.SetText("a:b\r\nc\r\n"));
    EXPECT_EQ(scanner.SplitLine(0, ":"), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(scanner.SplitLine(1, ":"), (std::vector<std::string>{"c"}));
    EXPECT_TRUE(scanner.SplitLine(2, ":").empty());
    EXPECT_TRUE(scanner.SplitLine(3, ":").empty());
    EXPECT_TRUE(scanner.SplitLine(1000000, ":").empty());
    EXPECT_EQ(scanner.FindValue("a", 1, ":"), "b");
}

TEST(LineScanner, NoLinesReportsError)
{
    LineScanner scanner("");
    EXPECT_TRUE(scanner.SplitLine(0, "|").empty());
    LogCapture log;
    // With no lines, FindValue also logs an error and sets the global error flag besides returning
    // empty.
    EXPECT_EQ(scanner.FindValue("server", 1, "|"), "");
    EXPECT_NE(log.Output().find("ERROR: Load a file first"), std::string::npos) << log.Output();
    EXPECT_TRUE(GetErrorOccurred());
}

TEST(LineScanner, SearchFindsEveryKeyInOnePassASliceAtATime)
{
    const std::string text = "\r\nport|1\r\n|no name\nserver|first|x\nport|2\nserv\rer|second\nmaint\n";
    const size_t slices[] = {1, 5, LineReader::kWholeText};
    for (size_t slice : slices)
    {
        LineScanner scanner(text);
        // A key given twice is found twice on its first line, as FindValue finds it.
        scanner.StartSearch({"server", "port", "maint", "", "missing", "server", "port"}, 1, "|");
        size_t calls = 0;
        // Search returns false until every key is settled, and the test expects no more calls than
        // the text has bytes.
        while (!scanner.Search(slice))
            calls++;
        EXPECT_LE(calls, text.size()) << slice;
        // The empty key skips the empty first line and matches "|no name". "maint" is found with
        // an empty value because its line has no separator. "serv\rer" reads as a second "server"
        // line, which loses to the first one.
        struct Expected
        {
            bool found;
            const char* value;
        } expected[] = {{true, "first"}, {true, "1"},     {true, ""},  {true, "no name"},
                        {false, ""},     {true, "first"}, {true, "1"}};
        for (size_t i = 0; i < 7; i++)
        {
            EXPECT_EQ(scanner.Found(i), expected[i].found) << slice << " key " << i;
            EXPECT_EQ(scanner.Value(i), expected[i].value) << slice << " key " << i;
            EXPECT_FALSE(scanner.WasCut(i)) << slice << " key " << i;
        }
        // A finished search leaves FindValue answering as before.
        for (const char* key : {"server", "port"})
            EXPECT_EQ(scanner.FindValue(key, 1, "|"), key == std::string("server") ? "first" : "1");
    }
}

TEST(LineScanner, SearchKeepsAValueCutToItsMostBytes)
{
    // Each row caps the value at most bytes, and WasCut is true only when bytes of the field were
    // left out. A field exactly most long, an empty field and a missing field are not cut. "\r"
    // bytes are dropped before counting, and a lone ":" is part of a "::"-separated field.
    struct Row
    {
        const char* text;
        uint32_t index;
        const char* separator;
        size_t most;
        const char* value;
        bool cut;
    } rows[] = {
        {"key|abcdef\n", 1, "|", 6, "abcdef", false},
        {"key|abcdef\n", 1, "|", 5, "abcde", true},
        {"key|abcdef", 1, "|", 0, "", true},
        {"key|\n", 1, "|", 0, "", false},
        {"key|ab|cdef\n", 1, "|", 2, "ab", false},
        {"key|abc|d\n", 1, "|", 2, "ab", true},
        {"key|a\rb\rc|d\n", 1, "|", 3, "abc", false},
        {"key::ab::c\n", 1, "::", 2, "ab", false},
        {"key::ab:c::d\n", 1, "::", 3, "ab:", true},
        {"key|ab|cdef\n", 2, "|", 3, "cde", true},
        {"key|ab|cdef\n", 2, "|", 4, "cdef", false},
        {"key|ab\n", 2, "|", 1, "", false},
        {"key|abcdef\n", 1, "|", LineScanner::kWholeValue, "abcdef", false},
    };
    for (const Row& row : rows)
    {
        // A one-byte slice and a whole-text slice must give the same value and cut flag.
        for (size_t slice : {size_t(1), LineReader::kWholeText})
        {
            LineScanner scanner(row.text);
            scanner.StartSearch({"key"}, row.index, row.separator, row.most);
            while (!scanner.Search(slice))
            {
            }
            EXPECT_TRUE(scanner.Found(0)) << row.text << " most " << row.most;
            EXPECT_EQ(scanner.Value(0), row.value) << row.text << " most " << row.most;
            EXPECT_EQ(scanner.WasCut(0), row.cut) << row.text << " most " << row.most;
        }
    }
}
