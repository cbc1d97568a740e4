#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vantor/core/LineScanner.h"
#include "vantor/core/Logging.h"
#include "tests/support/LogCapture.h"

TEST(LineScanner, FindValueTable)
{
    LineScanner scanner("\r\nserver|first\r\n\nport|17091\r\nserver|second\nflag\nempty|\nx|a|b\n");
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
        scanner.StartSearch({"server", "port", "maint", "", "missing"}, 1, "|");
        size_t calls = 0;
        while (!scanner.Search(slice))
            calls++;
        EXPECT_LE(calls, text.size()) << slice;
        struct Expected
        {
            bool found;
            const char* value;
        } expected[] = {{true, "first"}, {true, "1"}, {true, ""}, {true, "no name"}, {false, ""}};
        for (size_t i = 0; i < 5; i++)
        {
            EXPECT_EQ(scanner.Found(i), expected[i].found) << slice << " key " << i;
            EXPECT_EQ(scanner.Value(i), expected[i].value) << slice << " key " << i;
        }
    }
}
