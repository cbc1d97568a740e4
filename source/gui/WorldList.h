#pragma once

// The world list that the server sends with "OnRequestWorldSelectMenu": one record a line ("\n", with "\r"
// removed), fields separated by "|". "default|<name>" names the world the field starts with next time;
// "add_floater|<name>|<count>|<scale>" suggests a world as a floater button. Other and shorter lines are
// ignored. The parser's work is bounded by its input.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "vantor/core/Variant.h"

// The longest list read: the remote call's own limit on a text. Anything longer is cut here, so the line logged
// for every record stays within what a real list can bring.
constexpr size_t kMaxWorldListBytes = VariantList::kMaxTextLength;

enum class WorldListEntryKind
{
    Default,
    Floater,
};

struct WorldListEntry
{
    WorldListEntryKind m_kind = WorldListEntryKind::Default;
    std::string m_name;
    // Floaters only: the leading decimal integer of the count field (0 when none), saturated to int32.
    int32_t m_count = 0;
    // Floaters only: the leading decimal number of the scale field, kept within (0, 4]: a value that is not a
    // finite number above 0 reads as 1.0, one above 4 as 4.
    float m_scale = 1.0f;
};

// Logs "Got %s" with field 0 of every non-empty line (of the first kMaxWorldListBytes).
std::vector<WorldListEntry> ParseWorldList(const std::string& text);

// The floater's text: the name, followed by " (`w<count>``)" when the count is above 0.
std::string WorldFloaterLabel(const std::string& name, int32_t count);

// The join request for the world name as typed (not filtered): "action|join_request\nname|" + name + "\n".
std::string MakeJoinRequestText(const std::string& typedName);

// The text of a name with every byte removed that is not an ASCII letter or digit.
std::string FilterNameChars(const std::string& text);
