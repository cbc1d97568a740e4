/*
 * Checks the text helpers: number, vector and duration formatting, field splitting in owning and
 * string_view forms, color-code and character filtering, and small parsing and case helpers. It
 * also covers replacement within a string and file names adjusted for screen size and platform.
 * Most tests are tables, so a failing row prints its input. The device tests change global screen
 * and platform state through the platform headers.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "vantor/core/TextUtils.h"
#include "vantor/platform/PlatformState.h"
#include "vantor/platform/ScreenScaling.h"

TEST(TextFormatting, VectorsAndRects)
{
    // Vector2 uses two decimals, and Vector3 and Rect use three. 1.005f is stored just below
    // 1.005, so it prints as 1.00.
    EXPECT_EQ(Vector2ToText(1.005f, -2.5f), "1.00, -2.50");
    EXPECT_EQ(Vector3ToText(1, 2.5f, -3), "1.000, 2.500, -3.000");
    EXPECT_EQ(RectToText(0, 0.25f, 100, 50), "0.000, 0.250, 100.000, 50.000");
}

TEST(TextFormatting, FormatWithCommasTable)
{
    struct Case
    {
        double value;
        int decimals;
        const char* expected;
    } cases[] = {
        {1234567.891, 2, "1,234,567.89"},
        {-1000, 0, "-1,000"},
        {999, 0, "999"},
        {1000, 0, "1,000"},
        {100000, 0, "100,000"},
        {0.5, 0, "0"},       // digits dropped, not rounded
        {1.999, 2, "1.99"},  // the same with decimals
        {0, 0, "0"},
        {12.5, 9, "12.500000000"},
        {-1234.5, 1, "-1,234.5"},
    };
    for (const Case& c : cases)
    {
        char output[64];
        // Filling the buffer with 'x' first shows that the function writes its own terminator. The
        // function also returns the buffer it was given.
        memset(output, 'x', sizeof(output));
        EXPECT_EQ(FormatWithCommas(c.value, output, sizeof(output), c.decimals), output);
        EXPECT_STREQ(output, c.expected) << c.value << " with " << c.decimals;
    }
}

TEST(TextFormatting, FormatWithCommasStaysInsideItsBuffer)
{
    char output[6];
    // Six bytes hold five characters and the terminator, so the text stops at 1,234.
    FormatWithCommas(1234567.0, output, sizeof(output), 0);
    EXPECT_STREQ(output, "1,234");
    // The largest double prints more than 300 digits; the result is cut, never written past the buffer.
    char big[16];
    FormatWithCommas(1.0e308, big, sizeof(big), 9);
    // Fifteen characters plus the terminator fill big exactly.
    EXPECT_EQ(strlen(big), 15u);
    // The string-returning form gives the whole grouped number for float input, sign included.
    EXPECT_EQ(FormatNumberWithCommas(1234567.0f, 0), "1,234,567");
    EXPECT_EQ(FormatNumberWithCommas(-42.0f, 0), "-42");
}

TEST(TextFormatting, DurationTable)
{
    // The long form names each nonzero unit and skips zero ones: 3725000 ms is 3725 s, or 1 hour,
    // 2 mins, 5 secs. Seconds always read secs, even for one. Under a second gives Now!, and zero
    // or negative gives None. The short form shows only minutes and seconds, so the same 3725000
    // drops the hour and reads 2:05.
    struct Case
    {
        int32_t ms;
        bool longForm;
        const char* expected;
    } cases[] = {
        {59000, true, "59 secs"},
        {1000, true, "1 secs"},
        {60000, true, "1 min"},
        {120000, true, "2 mins"},
        {500, true, "Now!"},
        {0, true, "None"},
        {-5, true, "None"},
        {61000, false, "1:01"},
        {3725000, false, "2:05"},
        {3725000, true, "1 hour, 2 mins, 5 secs"},
        {7200000, true, "2 hours"},
        {90061000, true, "1 day, 1 hour, 1 min, 1 secs"},
        {2 * 86400000 + 60000, true, "2 days, 1 min"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(FormatDurationText(c.ms, c.longForm), c.expected) << c.ms << " long " << c.longForm;
    }
}

TEST(TextSplitting, SplitTextTable)
{
    using List = std::vector<std::string>;
    // Adjacent, leading and trailing separators produce empty fields. An empty input gives no
    // fields at all, and an empty separator returns the text whole.
    EXPECT_EQ(SplitText("a||b", "|"), (List{"a", "", "b"}));
    EXPECT_EQ(SplitText("a|", "|"), (List{"a", ""}));
    EXPECT_EQ(SplitText("|a", "|"), (List{"", "a"}));
    EXPECT_EQ(SplitText("", "|"), List{});
    EXPECT_EQ(SplitText("abc", "|"), List{"abc"});
    // A multi-character separator is matched as a whole.
    EXPECT_EQ(SplitText("a, b, c", ", "), (List{"a", "b", "c"}));
    EXPECT_EQ(SplitText("a b", ""), List{"a b"});
}

TEST(TextSplitting, ExtractFieldTable)
{
    // found is false only when the index runs past the last field, and then the output is cleared.
    // Empty fields, and an empty text at index 0, still count as found.
    struct Case
    {
        const char* text;
        int32_t index;
        char separator;
        const char* expected;
        bool found;
    } cases[] = {
        {"a=b", 1, '=', "b", true},      {"a=b", 0, '=', "a", true},   {"a", 1, '=', "", false},
        {"a", 0, '=', "a", true},        {"a=b=c", 2, '=', "c", true}, {"a=b=c", 3, '=', "", false},
        {"a==c", 1, '=', "", true},      {"a=", 1, '=', "", true},     {"", 0, '=', "", true},
        {"name|x|y", 1, '|', "x", true},
    };
    for (const Case& c : cases)
    {
        // The output starts with other text, so each row also proves that every call overwrites
        // it.
        std::string field = "stale";
        EXPECT_EQ(ExtractFieldRaw(c.text, c.index, c.separator, field), c.found) << c.text << " " << c.index;
        EXPECT_EQ(field, c.expected) << c.text << " " << c.index;
        EXPECT_EQ(ExtractField(c.text, c.index, c.separator), c.expected);
    }
    // No fixed field buffer: a long field comes back whole.
    std::string longField(10000, 'q');
    EXPECT_EQ(ExtractField("k=" + longField, 1, '='), longField);
}

TEST(TextSplitting, FieldsWithoutSplittingTheRest)
{
    // FieldOfText returns a view into the text. Unlike ExtractFieldRaw, it finds no field 0 in an
    // empty text. "|" holds two empty fields, so index 1 is found.
    struct Case
    {
        const char* text;
        const char* separator;
        size_t index;
        bool found;
        const char* field;
    } cases[] = {
        {"a|b|c", "|", 0, true, "a"}, {"a|b|c", "|", 2, true, "c"}, {"a|b|c", "|", 3, false, ""},
        {"a||", "|", 2, true, ""},    {"|", "|", 1, true, ""},      {"", "|", 0, false, ""},
        {"a, b", ", ", 1, true, "b"}, {"a b", "", 0, true, "a b"},  {"a b", "", 1, false, ""},
    };
    for (const Case& c : cases)
    {
        std::string_view field;
        EXPECT_EQ(FieldOfText(c.text, c.index, c.separator, field), c.found) << c.text << " " << c.index;
        if (c.found)
            EXPECT_EQ(field, c.field) << c.text << " " << c.index;
    }

    // The key must equal the whole first field, so a key containing the separator never matches.
    // "abab" split on "ab" starts with an empty field. An empty separator makes the whole text the
    // only field.
    struct KeyCase
    {
        const char* text;
        const char* key;
        const char* separator;
        bool equal;
    } keys[] = {
        {"server|x", "server", "|", true}, {"server", "server", "|", true}, {"server2|x", "server", "|", false},
        {"serve|x", "server", "|", false}, {"|x", "", "|", true},           {"", "", "|", false},
        {"a|b|c", "a|b", "|", false},      {"k::v", "k", "::", true},       {"k:v", "k", "::", false},
        {"abab", "ab", "ab", false},       {"key", "key", "", true},        {"key|", "key", "", false},
    };
    for (const KeyCase& c : keys)
        EXPECT_EQ(FirstFieldEquals(c.text, c.key, c.separator), c.equal) << c.text << " " << c.key;

    std::string_view fields[3];
    // Fills at most the given count of views and returns how many were filled. An empty text fills
    // none.
    EXPECT_EQ(LeadingFields("a|b|c|d|e", "|", fields, 3), 3u);
    EXPECT_EQ(fields[0], "a");
    EXPECT_EQ(fields[2], "c");
    EXPECT_EQ(LeadingFields("a|", "|", fields, 3), 2u);
    EXPECT_EQ(fields[1], "");
    EXPECT_EQ(LeadingFields("", "|", fields, 3), 0u);
    EXPECT_EQ(LeadingFields("a|b", "", fields, 3), 1u);
    EXPECT_EQ(fields[0], "a|b");
}

TEST(TextSplitting, ColorCodesAndPrintables)
{
    // A backtick removes itself and the character after it. "`4" goes, "``" goes as a pair, and a
    // backtick at the end goes alone.
    EXPECT_EQ(RemoveColorCodes("`4Hi``!"), "Hi!");
    EXPECT_EQ(RemoveColorCodes("abc`"), "abc");
    EXPECT_EQ(RemoveColorCodes("``"), "");
    EXPECT_EQ(RemoveColorCodes("plain"), "plain");

    // The strict form keeps only letters, digits, '-' and '.'. The other form keeps printable
    // ASCII from space to '~'. Both drop the tab, the two UTF-8 bytes and DEL.
    const std::string mixed = std::string("a-b.c_9 Z!\t~") + "\xc3\xa9" + "\x7f";
    EXPECT_EQ(KeepPrintableChars(mixed, true), "a-b.c9Z");
    EXPECT_EQ(KeepPrintableChars(mixed, false), "a-b.c_9 Z!~");
}

TEST(TextHelpers, SmallFunctionsTable)
{
    // Skips leading spaces, reads an optional sign and stops at the first non-digit. It returns 0
    // when no digits come first and clamps overflow to the int32 ends.
    EXPECT_EQ(ParseIntText("  -42abc"), -42);
    EXPECT_EQ(ParseIntText("+7"), 7);
    EXPECT_EQ(ParseIntText("abc"), 0);
    EXPECT_EQ(ParseIntText(""), 0);
    EXPECT_EQ(ParseIntText("99999999999"), INT32_MAX);
    EXPECT_EQ(ParseIntText("-99999999999"), INT32_MIN);

    EXPECT_TRUE(ContainsText("hello world", "o w"));
    EXPECT_FALSE(ContainsText("hello", "world"));
    EXPECT_TRUE(StartsWithText("hello", "he"));
    // An empty prefix always matches.
    EXPECT_TRUE(StartsWithText("hello", ""));
    EXPECT_FALSE(StartsWithText("he", "hello"));
    EXPECT_FALSE(StartsWithText("hello", "el"));

    // Only ASCII letters are lowered, and the UTF-8 bytes pass through unchanged.
    EXPECT_EQ(LowerCased("AbC-\xc3\x89Z"), "abc-\xc3\x89z");
    EXPECT_TRUE(EqualsIgnoringCase("Content-LENGTH", "content-length"));
    EXPECT_TRUE(EqualsIgnoringCase("game/Tiles.QVTEX", "GAME/tiles.qvtex"));
    EXPECT_FALSE(EqualsIgnoringCase("\xc3\x89", "\xc3\xa9"));
    EXPECT_FALSE(EqualsIgnoringCase("abc", "abcd"));
    // '[' and '{' differ by the same 0x20 that separates upper and lower letters. Together with
    // the UTF-8 case above, this pins that only ASCII letters are folded.
    EXPECT_FALSE(EqualsIgnoringCase("a[c", "a{c"));

    std::string text = "abcdef";
    TruncateText(text, 3);
    EXPECT_EQ(text, "abc");
    // A length beyond the text leaves it as it is.
    TruncateText(text, 10);
    EXPECT_EQ(text, "abc");

    // Keeps everything up to and including the last '/' or '\'. A name with no separator, or with
    // one only at the very start, comes back whole.
    EXPECT_EQ(DirectoryPartOf("game/tiles/a.qvtex"), "game/tiles/");
    EXPECT_EQ(DirectoryPartOf("game\\a.qvtex"), "game\\");
    EXPECT_EQ(DirectoryPartOf("a.qvtex"), "a.qvtex");
    EXPECT_EQ(DirectoryPartOf("/abc"), "/abc");

    char reversed[] = "abcd";
    // Reverses a NUL-terminated buffer in place.
    ReverseTextInPlace(reversed);
    EXPECT_STREQ(reversed, "dcba");
}

TEST(TextHelpers, ReplaceAllDoesNotRescanReplacements)
{
    const struct
    {
        const char* text;
        const char* pattern;
        const char* replacement;
        const char* expected;
    } cases[] = {
        {"a.a.a", "a", "aa", "aa.aa.aa"},
        {"mp3/x.mp3", "mp3", "ogg", "ogg/x.ogg"},
        {"abc", "", "x", "abc"},
        {"xxxx", "xx", "", ""},
        // Shorter replacements are written over the text itself.
        {"http://a/http://b", "http://", "", "a/b"},
        {"abXYcdXYXYe", "XY", "Z", "abZcdZZe"},
        {"www.x.www", "www.", "w", "wx.www"},
    };
    for (const auto& c : cases)
    {
        std::string text = c.text;
        // The arguments are pattern, replacement, then the string edited in place.
        ReplaceAll(c.pattern, c.replacement, text);
        EXPECT_EQ(text, c.expected) << c.text << " with " << c.pattern;
    }
}

TEST(DeviceTexts, FileNamesFollowScreenAndPlatform)
{
    // The country code with no override in place.
    EXPECT_EQ(GetCountryCode(), "us");

    // A 960 by 640 screen swaps iphone for iphone4 in both the folder and the file name, while 640
    // by 480 leaves the name alone.
    SetScreenSizeAndOrientation(960, 640, 3);
    EXPECT_EQ(AdjustFileNameForDevice("interface/iphone/a_iphone.qvtex"), "interface/iphone4/a_iphone4.qvtex");
    SetScreenSizeAndOrientation(640, 480, 3);
    EXPECT_EQ(AdjustFileNameForDevice("interface/iphone/a.qvtex"), "interface/iphone/a.qvtex");
    // Puts the screen state back before the platform checks.
    ResetScreenState();

    EXPECT_EQ(SwapMusicExtensionForPlatform("audio/mp3/theme.mp3"), "audio/mp3/theme.mp3");
    // With platform id 4, the music path swaps mp3 for ogg in both the folder and the extension.
    // Without the override, the path is unchanged.
    OverridePlatformId(4);
    EXPECT_EQ(SwapMusicExtensionForPlatform("audio/mp3/theme.mp3"), "audio/ogg/theme.ogg");
    OverridePlatformId(-1);
}
