/*
 * Finds values in key-value texts by plain substring search and converts them to numbers or
 * rectangles. Each typed reader goes through GetTextValue with the first occurrence and leaves its
 * output alone when the key is absent. Also holds the default name words and the chat-face
 * removal.
 */
#include "source/net/KeyValueText.h"

#include <cstdlib>
#include <string_view>

#include "source/gui/ConsoleLoggers.h"
#include "vantor/core/Logging.h"
#include "vantor/core/NumberUtils.h"
#include "vantor/core/TextUtils.h"

namespace
{
const char* const kNameWords[] = {"Death", "Gar",   "Lite",   "Flame", "Ice",   "Zero",   "Hack",   "Atre",  "Luck",
                                  "Bucks", "Playa", "Killer", "You",   "Flash", "Banana", "Einst",  "Azure", "Grip",
                                  "Knuck", "Dirt",  "Solid",  "Snake", "Duck",  "Hammer", "Sickle", "Pants", "Tooth",
                                  "Gold",  "Shiny", "Cream",  "Pie",   "Dawn",  "Brave"};
const int kNameWordCount = sizeof(kNameWords) / sizeof(kNameWords[0]);

// Angry before sad, so that ">:(" goes whole.
const char* const kEmoticons[] = {":)", ">:(", ":(", ":O", ":P", ":o", ":p"};

// strtof reads the leading number and stops at the first character that cannot continue it, so
// "3.5|2" gives 3.5 and text without a number gives 0.
float LeadingFloat(const std::string& text) { return std::strtof(text.c_str(), nullptr); }
}  // namespace

bool GetTextValue(const std::string& text, const std::string& key, std::string& out, int32_t occurrence)
{
    if (key.empty() || occurrence < 1)
        return false;
    int32_t seen = 0;
    // Each search restarts one byte past the last match, so overlapping matches count: key "aa"
    // appears twice in "aaa". With text "a|1\na|2" and key "a|", occurrence 2 gives "2".
    for (size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + 1))
    {
        if (++seen < occurrence)
            continue;
        const size_t start = at + key.size();
        // A value runs to the first "\r" or "\n" after the key, or to the end of the text.
        size_t end = text.find_first_of("\r\n", start);
        if (end == std::string::npos)
            end = text.size();
        out = text.substr(start, end - start);
        return true;
    }
    return false;
}

bool GetTextValueInt(const std::string& text, const std::string& key, int32_t& out)
{
    std::string value;
    if (!GetTextValue(text, key, value))
        return false;
    out = ParseIntText(value);
    return true;
}

bool GetTextValueFloatPair(const std::string& text, const std::string& key, float out[2])
{
    std::string value;
    if (!GetTextValue(text, key, value))
        return false;
    // out[0] is set even when the value has no "|", so a one-number value still yields its first
    // number.
    out[0] = LeadingFloat(value);
    const size_t bar = value.find('|');
    if (bar == std::string::npos)
    {
        LogWarning("Parm %s isn't formatted right", key.c_str());
        out[1] = 0.0f;
        return false;
    }
    out[1] = LeadingFloat(value.substr(bar + 1));
    return true;
}

bool GetTextValueRect(const std::string& text, const std::string& key, Rect& out)
{
    std::string value;
    if (!GetTextValue(text, key, value))
        return false;
    // Only the four parts used are split off: a value of many "|" costs no more than its length.
    std::string_view parts[4];
    if (LeadingFields(value, "|", parts, 4) < 4)
    {
        DebugLog("not enough parts to make rect");
        out = Rect();
        return false;
    }
    out.left = LeadingFloat(std::string(parts[0]));
    out.top = LeadingFloat(std::string(parts[1]));
    out.right = LeadingFloat(std::string(parts[2]));
    out.bottom = LeadingFloat(std::string(parts[3]));
    return true;
}

// From the generator seeded at start-up: the C library's own is never seeded, and every player got one name.
std::string RandomNameWord() { return kNameWords[RandomBelow(kNameWordCount)]; }

void StripEmoticons(std::string& text)
{
    for (const char* face : kEmoticons)
        ReplaceAll(face, "", text);
}
