/*
 * Text helpers for the framework: vector formatting, case-insensitive comparison, filtering,
 * splitting and field reading, in-place replacement, thousands grouping and duration text. Each
 * function works only on its arguments, except the last three, which read the locale, screen size
 * and platform id from the platform layer to adapt a country code or a file name. There are two
 * field-reading families: SplitText with the string_view readers that look at only as much text as
 * they need, and ExtractFieldRaw and ExtractField, which take a single-character separator.
 */
#include "vantor/core/TextUtils.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "vantor/core/NumberUtils.h"
#include "vantor/platform/PlatformServices.h"
#include "vantor/platform/PlatformState.h"
#include "vantor/platform/ScreenScaling.h"

// Uses the same precision as Variant::ToText for a Vector2.
std::string Vector2ToText(float x, float y)
{
    char text[128];
    snprintf(text, sizeof(text), "%.2f, %.2f", x, y);
    return text;
}

std::string Vector3ToText(float x, float y, float z)
{
    char text[192];
    snprintf(text, sizeof(text), "%.3f, %.3f, %.3f", x, y, z);
    return text;
}

std::string RectToText(float left, float top, float right, float bottom)
{
    char text[256];
    snprintf(text, sizeof(text), "%.3f, %.3f, %.3f, %.3f", left, top, right, bottom);
    return text;
}

int32_t ParseIntText(const std::string& text)
{
    // long is 64 bits here; saturated at the 32-bit range a 32-bit long would saturate at.
    return SaturateToInt32(strtol(text.c_str(), nullptr, 10));
}

bool ContainsText(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

bool StartsWithText(const std::string& text, const std::string& start)
{
    return text.compare(0, start.size(), start) == 0 && text.size() >= start.size();
}

namespace
{
// Only ASCII A to Z is folded, so bytes outside that range compare exactly.
char LowerCasedLetter(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
}  // namespace

std::string LowerCased(const std::string& text)
{
    std::string result = text;
    for (char& c : result)
        c = LowerCasedLetter(c);
    return result;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); i++)
    {
        if (LowerCasedLetter(a[i]) != LowerCasedLetter(b[i]))
            return false;
    }
    return true;
}

std::string KeepPrintableChars(const std::string& text, bool strict)
{
    std::string result;
    result.reserve(text.size());
    for (char c : text)
    {
        // Read as unsigned so that bytes of 128 and above fall outside 32 to 126 and are dropped
        // in both modes.
        unsigned char b = static_cast<unsigned char>(c);
        bool keep;
        if (strict)
        {
            keep = b == '-' || b == '.' || (b >= '0' && b <= '9') || (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z');
        }
        else
        {
            keep = b >= 32 && b <= 126;
        }
        if (keep)
            result += c;
    }
    return result;
}

void TruncateText(std::string& text, int32_t length)
{
    // A negative length empties the text.
    if (length < 0)
        length = 0;
    if (text.size() > static_cast<size_t>(length))
        text.resize(static_cast<size_t>(length));
}

std::string DirectoryPartOf(const std::string& path)
{
    // For "a/b/c.txt" this gives "a/b/"; for "/c.txt" the separator is at 0, so the whole path
    // comes back.
    size_t pos = path.find_last_of("/\\");
    if (pos == std::string::npos || pos == 0)
        return path;
    return path.substr(0, pos + 1);
}

void ReplaceAll(const std::string& pattern, const std::string& replacement, std::string& text)
{
    if (pattern.empty())
        return;
    size_t pos = text.find(pattern);
    if (pos == std::string::npos)
        return;
    // For text "aXXbXX", pattern "XX" and replacement "Y", the output is "aYbY".
    if (replacement.size() <= pattern.size())
    {
        // Never longer: written over itself in one pass, front to back, with no second copy of a long text.
        char* data = &text[0];
        // out trails copied by the total shrink so far, so the write position never passes the
        // read position.
        size_t out = pos;
        size_t copied = pos;
        for (; pos != std::string::npos; pos = text.find(pattern, copied))
        {
            // memmove, because the source and destination ranges can overlap once out falls behind
            // copied.
            std::memmove(data + out, data + copied, pos - copied);
            out += pos - copied;
            std::memcpy(data + out, replacement.data(), replacement.size());
            out += replacement.size();
            copied = pos + pattern.size();
        }
        std::memmove(data + out, data + copied, text.size() - copied);
        // The remaining length is added to the shrunk write position, and the string is cut to
        // that length.
        text.resize(out + text.size() - copied);
        return;
    }
    // Built anew in one pass: replacing in place moves the rest of the text at every occurrence.
    std::string result;
    result.reserve(text.size());
    size_t copied = 0;
    for (; pos != std::string::npos; pos = text.find(pattern, copied))
    {
        result.append(text, copied, pos - copied);
        result += replacement;
        copied = pos + pattern.size();
    }
    result.append(text, copied, std::string::npos);
    text.swap(result);
}

std::string RemoveColorCodes(const std::string& text)
{
    std::string result;
    result.reserve(text.size());
    for (size_t i = 0; i < text.size(); i++)
    {
        if (text[i] == '`')
        {
            // A back-quote as the last character just ends the loop, since i then passes the size.
            i++;  // the code character goes with it
            continue;
        }
        result += text[i];
    }
    return result;
}

std::vector<std::string> SplitText(const std::string& text, const std::string& separator)
{
    std::vector<std::string> parts;
    if (text.empty())
        return parts;
    if (separator.empty())
    {
        parts.push_back(text);
        return parts;
    }
    size_t start = 0;
    for (;;)
    {
        size_t pos = text.find(separator, start);
        if (pos == std::string::npos)
        {
            // A trailing separator therefore yields an empty last part: "a," gives "a" and "".
            parts.push_back(text.substr(start));
            break;
        }
        parts.push_back(text.substr(start, pos - start));
        start = pos + separator.size();
    }
    return parts;
}

bool FieldOfText(std::string_view text, size_t index, std::string_view separator, std::string_view& field)
{
    if (text.empty())
        return false;
    if (separator.empty())
    {
        field = text;
        return index == 0;
    }
    size_t start = 0;
    for (size_t i = 0; i < index; i++)
    {
        const size_t pos = text.find(separator, start);
        if (pos == std::string_view::npos)
            return false;
        start = pos + separator.size();
    }
    // When no further separator exists, npos - start is larger than the rest, and substr stops at
    // the end of the text.
    field = text.substr(start, text.find(separator, start) - start);
    return true;
}

bool FirstFieldEquals(std::string_view text, std::string_view key, std::string_view separator)
{
    if (text.empty())
        return false;
    if (separator.empty())
        return text == key;
    // The key must match the text's first key.size() bytes before the separator position is looked
    // at.
    if (text.compare(0, key.size(), key) != 0 || text.size() < key.size())
        return false;
    // Field 0 ends at the first separator: right after the key, or nowhere when the text is the key. Only the
    // bytes up to there are looked at.
    const size_t first = text.substr(0, key.size() + separator.size()).find(separator);
    if (first == std::string_view::npos)
        return text.size() == key.size();
    // A key that itself contains the separator never matches, because field 0 ends inside it.
    return first == key.size();
}

size_t LeadingFields(std::string_view text, std::string_view separator, std::string_view* fields, size_t maxFields)
{
    if (text.empty() || maxFields == 0)
        return 0;
    if (separator.empty())
    {
        fields[0] = text;
        return 1;
    }
    size_t count = 0;
    size_t start = 0;
    while (count < maxFields)
    {
        const size_t pos = text.find(separator, start);
        // The fields array must hold at least maxFields views; text after the last field read is
        // left unsplit.
        fields[count++] = text.substr(start, pos == std::string_view::npos ? std::string_view::npos : pos - start);
        if (pos == std::string_view::npos)
            break;
        start = pos + separator.size();
    }
    return count;
}

// For "a|b|c" with '|', index 1 returns "b" at the second separator, and index 2 returns "c" after
// the loop.
bool ExtractFieldRaw(const std::string& text, int32_t index, char separator, std::string& field)
{
    field.clear();
    int32_t fieldNumber = 0;
    for (char c : text)
    {
        if (c != separator)
        {
            field += c;
            continue;
        }
        if (fieldNumber == index)
            return true;
        field.clear();
        fieldNumber++;
    }
    // The last field has no closing separator, so it is accepted here when its number is the one
    // asked for.
    if (fieldNumber >= index)
        return true;
    field.clear();
    return false;
}

std::string ExtractField(const std::string& text, int32_t index, char separator)
{
    std::string field;
    if (!ExtractFieldRaw(text, index, separator, field))
        return "";
    return field;
}

void ReverseTextInPlace(char* text)
{
    if (!text)
        return;
    size_t length = strlen(text);
    std::reverse(text, text + length);
}

namespace
{

std::string FormatWithCommasText(double value, int32_t decimals)
{
    // decimals is held to 0 to 9 because the print below keeps exactly nine decimal digits.
    decimals = std::max(0, std::min(9, decimals));
    char printed[512];
    // The sign is dropped here and added back at the end, so the digit layout is the same for
    // negative values.
    snprintf(printed, sizeof(printed), "%.9f", std::fabs(value));
    std::string text = printed;
    size_t point = text.find('.');
    if (point == std::string::npos)
        return text;  // inf or nan: nothing to group

    // Reversed, the nine decimals sit at indices 0 to 8 and the point at 9: 1234.5 becomes
    // "000000005.4321".
    std::string reversed(text.rbegin(), text.rend());
    std::string out;
    // With decimals 2, pos is 7, and appending three characters takes "05." (the kept digits and
    // the point).
    size_t pos = static_cast<size_t>(9 - decimals);  // dropped decimal digits
    if (decimals > 0)
    {
        out.append(reversed, pos, static_cast<size_t>(decimals) + 1);  // kept digits and the point
    }
    pos = 10;  // first integer digit in the reversed text
    int digits = 0;
    for (size_t i = pos; i < reversed.size(); i++)
    {
        out += reversed[i];
        digits++;
        // For the digits "4321" this gives "432,1"; no comma follows the last digit, and the final
        // reverse turns "05.432,1" into "1,234.50".
        if (digits % 3 == 0 && i + 1 < reversed.size())
            out += ',';
    }
    if (value < 0)
        out += '-';
    std::reverse(out.begin(), out.end());
    return out;
}

}  // namespace

char* FormatWithCommas(double value, char* output, int32_t outputSize, int32_t decimals)
{
    if (!output || outputSize <= 0)
        return output;
    std::string text = FormatWithCommasText(value, decimals);
    // The text is cut to outputSize - 1 bytes so the terminator always fits.
    size_t length = std::min(text.size(), static_cast<size_t>(outputSize - 1));
    memcpy(output, text.data(), length);
    output[length] = 0;
    return output;
}

std::string FormatNumberWithCommas(float value, int32_t decimals) { return FormatWithCommasText(value, decimals); }

std::string FormatDurationText(int32_t milliseconds, bool longForm)
{
    // For 90061000 ms: hours 25, minutes 1501 - 1500 = 1, seconds 90061 - 90060 = 1. In the short
    // form hours are left out, so 3725000 ms prints "2:05".
    int32_t hours = milliseconds / 3600000;
    int32_t minutes = milliseconds / 60000 - hours * 60;
    int32_t seconds = milliseconds / 1000 - (milliseconds / 60000) * 60;
    char text[64];
    if (!longForm)
    {
        snprintf(text, sizeof(text), "%d:%02d", minutes, seconds);
        return text;
    }
    if (milliseconds <= 0)
        return "None";

    std::string result;
    auto addPart = [&result](int32_t count, const char* singular, const char* plural) {
        if (count <= 0)
            return;
        char part[48];
        snprintf(part, sizeof(part), "%d%s", count, count == 1 ? singular : plural);
        // Each part is put in front of the earlier ones, so the largest unit comes first although
        // seconds are added first.
        result = result.empty() ? std::string(part) : std::string(part) + ", " + result;
    };
    addPart(seconds, " secs", " secs");
    addPart(minutes, " min", " mins");
    addPart(hours % 24, " hour", " hours");
    // hours % 24 and hours / 24 split 25 hours into 1 day and 1 hour.
    addPart(hours / 24, " day", " days");
    // Reached when every part is zero, that is a positive time under one second.
    if (result.empty())
        return "Now!";
    return result;
}

std::string GetCountryCode()
{
    std::string locale = GetLocaleText();
    // Any locale text not exactly five characters long gives "00"; otherwise characters 3 and 4
    // are lowercased.
    if (locale.size() != 5)
        return "00";
    return LowerCased(locale.substr(3, 2));
}

std::string AdjustFileNameForDevice(const std::string& fileName)
{
    std::string result = fileName;
    int32_t width = GetScreenWidth();
    int32_t height = GetScreenHeight();
    // A 640 by 960 screen in either orientation takes "iphone4"; because inserted text is not
    // searched again, "iphone" is replaced only once per occurrence.
    if ((width == 640 && height == 960) || (width == 960 && height == 640))
    {
        ReplaceAll("iphone", "iphone4", result);
    }
    else if (IsTabletScreen())
    {
        ReplaceAll("iphone", "ipad", result);
    }
    return result;
}

std::string SwapMusicExtensionForPlatform(const std::string& fileName)
{
    std::string result = fileName;
    // Only Android swaps "mp3" for "ogg"; other platforms get the name unchanged.
    if (GetActivePlatformId() == PlatformId::Android)
        ReplaceAll("mp3", "ogg", result);
    return result;
}
