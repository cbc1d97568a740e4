/*
 * Checks that LineReader splits a text into the same lines whatever byte budget each Next call is
 * given. Next reads at most the budget it is handed, lowers that budget by the bytes it consumed,
 * and returns true only when it completes a line. Offset and AtEnd report where the reader stands,
 * so a caller goes on by calling Next again.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "vantor/core/LineReader.h"

namespace
{
using Lines = std::vector<std::string>;

// Every line, each call reading at most budget bytes (and going on where the last one stopped).
Lines ReadAll(const std::string& text, size_t budget, size_t* mostPerCall = nullptr)
{
    LineReader reader(text);
    Lines lines;
    std::string_view line;
    // The 1000-call cap ends the loop even if the reader never reaches its end, and the budget is
    // refilled before every call.
    for (int calls = 0; !reader.AtEnd() && calls < 1000; calls++)
    {
        const size_t before = reader.Offset();
        size_t left = budget;
        if (reader.Next(line, left))
            lines.emplace_back(line);
        if (mostPerCall)
            *mostPerCall = std::max(*mostPerCall, reader.Offset() - before);
    }
    return lines;
}
}  // namespace

TEST(LineReader, LinesOfTexts)
{
    // A text ending in "\n" ends with an empty line, and an empty text has no lines at all.
    // Carriage returns are dropped wherever they are rather than ending a line, so "c\rd" reads as
    // "cd" and "\r\r\r" is one empty line.
    struct Case
    {
        std::string text;
        Lines lines;
    } cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"a\n", {"a", ""}},
        {"\n", {"", ""}},
        {"\n\n", {"", "", ""}},
        {"ab\r\nc\rd\n\r", {"ab", "cd", ""}},
        {"\r\r\r", {""}},
        {"key|value\nx", {"key|value", "x"}},
        {std::string("a\0b\nc", 5), {std::string("a\0b", 3), "c"}},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(ReadAll(c.text, LineReader::kWholeText), c.lines) << c.text;
        // Read a byte at a time, and three at a time, the lines are the same.
        size_t most = 0;
        EXPECT_EQ(ReadAll(c.text, 1, &most), c.lines) << c.text;
        EXPECT_LE(most, 1u) << c.text;
        most = 0;
        EXPECT_EQ(ReadAll(c.text, 3, &most), c.lines) << c.text;
        EXPECT_LE(most, 3u) << c.text;
    }
}

TEST(LineReader, ASliceStopsInsideALongLineAndGoesOn)
{
    const std::string text = std::string(10, 'x') + "\r\nend";
    LineReader reader(text);
    std::string_view line;
    size_t budget = 4;
    // A budget of 4 ends inside the 10-byte line, so Next returns false, spends the whole budget
    // and leaves the offset at 4.
    EXPECT_FALSE(reader.Next(line, budget));
    EXPECT_EQ(budget, 0u);
    EXPECT_EQ(reader.Offset(), 4u);
    budget = 100;
    ASSERT_TRUE(reader.Next(line, budget));
    EXPECT_EQ(line, std::string(10, 'x'));
    // The second call consumed the six remaining x bytes plus "\r\n", eight bytes in all, so 100
    // becomes 92.
    EXPECT_EQ(budget, 100u - 8u);
    ASSERT_TRUE(reader.Next(line, budget));
    EXPECT_EQ(line, "end");
    EXPECT_TRUE(reader.AtEnd());
    EXPECT_FALSE(reader.Next(line, budget));
}
