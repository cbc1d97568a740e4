/*
 * Turns the world list text from the server into entries, and builds the strings the world-select
 * menu shows and sends. ParseWorldList cuts the text to kMaxWorldListBytes and reads it a line at
 * a time. From each line it takes at most four leading fields and keeps only "default" and
 * "add_floater" records that have enough fields. The count and scale fields go through LeadingInt,
 * LeadingNumber and BoundedScale, so malformed numbers give defaults instead of errors.
 */
#include "source/gui/WorldList.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string_view>

#include "vantor/core/LineReader.h"
#include "vantor/core/Logging.h"
#include "vantor/core/TextUtils.h"

namespace
{
constexpr float kMaxFloaterScale = 4.0f;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Optional sign, then digits; 0 without digits. Saturates at the int32 range.
int32_t LeadingInt(std::string_view text)
{
    size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        negative = text[i++] == '-';
    int64_t value = 0;
    // The limit is computed in int64, so its negative side can be 2147483648, a value that int32
    // cannot hold until it is negated back.
    const int64_t limit =
        negative ? -static_cast<int64_t>(std::numeric_limits<int32_t>::min()) : std::numeric_limits<int32_t>::max();
    for (; i < text.size() && IsDigit(text[i]); i++)
    {
        value = value * 10 + (text[i] - '0');
        // "99999999999" stops at 2147483647, and "-2147483649" stops at 2147483648, which is
        // returned as -2147483648.
        if (value >= limit)
        {
            value = limit;
            // The rest of the digits cannot bring it back below the limit.
            break;
        }
    }
    // "+12abc" gives 12, and "-" or "abc" give 0.
    return static_cast<int32_t>(negative ? -value : value);
}

// The longest leading decimal number (sign, digits, point, digits, exponent); 0 when there is none. Only
// plain decimal forms: no hexadecimal, "inf" or "nan".
double LeadingNumber(std::string_view text)
{
    size_t i = 0;
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        i++;
    size_t digits = 0;
    while (i < text.size() && IsDigit(text[i]))
        i++, digits++;
    if (i < text.size() && text[i] == '.')
    {
        i++;
        while (i < text.size() && IsDigit(text[i]))
            i++, digits++;
    }
    // A sign or a point with no digit, as in "-." or ".e5", reads as 0.
    if (digits == 0)
        return 0.0;
    size_t end = i;
    // An exponent counts only when a digit follows it: "1.5e" and "1.5e+" both read as 1.5.
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E'))
    {
        size_t j = i + 1;
        if (j < text.size() && (text[j] == '-' || text[j] == '+'))
            j++;
        size_t expDigits = 0;
        // The exponent is cut at six digits, so "2e0000001" reads "2e000000", which is 2. A huge
        // exponent such as "1e999999" overflows to infinity, and BoundedScale turns that into 1.0.
        while (j < text.size() && IsDigit(text[j]) && expDigits < 6)
            j++, expDigits++;
        if (expDigits > 0)
            end = j;
    }
    // The prefix is copied into a string so that strtod gets a terminated text, and strtod then
    // reads exactly the validated prefix.
    return std::strtod(std::string(text.substr(0, end)).c_str(), nullptr);
}

float BoundedScale(double value)
{
    // "0", "-3", NaN and infinity all give 1.0, and "7.5" gives 4.
    if (!std::isfinite(value) || value <= 0.0)
        return 1.0f;
    if (value > kMaxFloaterScale)
        return kMaxFloaterScale;
    // A tiny positive number may still become 0 as a float.
    const float scale = static_cast<float>(value);
    // For example 1e-50 is above 0 as a double but is 0 as a float, so it gives 1.0.
    return scale > 0.0f ? scale : 1.0f;
}
}  // namespace

std::vector<WorldListEntry> ParseWorldList(const std::string& text)
{
    std::vector<WorldListEntry> entries;
    size_t size = text.size();
    // Only the first kMaxWorldListBytes bytes are read, which may cut the last record short.
    if (size > kMaxWorldListBytes)
    {
        DebugLog("World list of %zu bytes, reading only the first %zu", size, kMaxWorldListBytes);
        size = kMaxWorldListBytes;
    }
    LineReader lines(text.data(), size);
    std::string_view line;
    while (lines.Next(line))
    {
        // A record needs its first four fields at most; the rest of a line is never split.
        std::string_view fields[4];
        const size_t count = LeadingFields(line, "|", fields, 4);
        if (count == 0)
            continue;
        const std::string command(fields[0]);
        DebugLog("Got %s", command.c_str());
        WorldListEntry entry;
        // "default" with no name field, or "add_floater" with fewer than four fields, is dropped
        // like an unknown command.
        if (command == "default" && count >= 2)
        {
            entry.m_kind = WorldListEntryKind::Default;
            entry.m_name = std::string(fields[1]);
        }
        else if (command == "add_floater" && count >= 4)
        {
            entry.m_kind = WorldListEntryKind::Floater;
            entry.m_name = std::string(fields[1]);
            entry.m_count = LeadingInt(fields[2]);
            entry.m_scale = BoundedScale(LeadingNumber(fields[3]));
        }
        else
            continue;
        entries.push_back(entry);
    }
    return entries;
}

std::string WorldFloaterLabel(const std::string& name, int32_t count)
{
    // ("START", 3) gives "START (`w3``)", while a count of 0 or below gives the plain name.
    if (count <= 0)
        return name;
    return name + " (`w" + std::to_string(count) + "``)";
}

std::string FilterNameChars(const std::string& text)
{
    std::string out;
    for (char c : text)
    {
        // "my-world!" gives "myworld".
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || IsDigit(c))
            out += c;
    }
    return out;
}

std::string MakeJoinRequestText(const std::string& typedName)
{
    return "action|join_request\nname|" + typedName + "\n";
}
