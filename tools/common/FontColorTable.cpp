#include "tools/common/FontColorTable.h"

namespace
{
struct ColorDef
{
    char code;
    uint8_t r, g, b;
};

// The first entry is what any white draw uses. 'o' (normal console text) and 'w' (emphasis) must differ.
const ColorDef kColors[] = {
    {'0', 255, 255, 255},  // default: white
    {'w', 255, 255, 255},  // white
    {'o', 252, 230, 186},  // warm off-white
    {'4', 255, 45, 45},    // red
    {'$', 255, 215, 0},    // gold
    {'7', 200, 200, 200},  // light grey
    {'#', 255, 130, 210},  // pink
    {'1', 160, 230, 255},  // light blue
    {'2', 90, 240, 40},    // green
    {'3', 140, 170, 255},  // periwinkle
    {'5', 210, 140, 255},  // violet
    {'6', 255, 170, 90},   // orange
    {'8', 240, 110, 40},   // dark orange
    {'9', 255, 245, 130},  // pale yellow
    {'!', 180, 255, 245},  // pale aqua
    {'@', 255, 190, 180},  // salmon
    {'^', 170, 255, 140},  // light green
    {'b', 0, 0, 0},        // black
    {'a', 90, 90, 90},     // dark grey
    {'s', 150, 150, 150},  // grey
    {'c', 60, 240, 240},   // cyan
    {'e', 40, 170, 255},   // blue
    {'p', 255, 215, 235},  // pale pink
    {'q', 20, 90, 170},    // dark blue
    {'r', 110, 210, 90},   // leaf green
    {'t', 40, 130, 20},    // dark green
};
}  // namespace

const std::vector<QVFontColor>& DefaultFontColorTable()
{
    static const std::vector<QVFontColor> table = [] {
        std::vector<QVFontColor> entries;
        for (const ColorDef& def : kColors)
        {
            QVFontColor entry;
            entry.color = FontColorWord(def.r, def.g, def.b);
            entry.code = static_cast<uint8_t>(def.code);
            entries.push_back(entry);
        }
        return entries;
    }();
    return table;
}
