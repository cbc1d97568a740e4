#pragma once

#include <cstdint>
#include <vector>

// One entry of a font's colour table: colour word with alpha 0, and the character that selects it.
struct FontColorCode
{
    uint32_t color = 0xFFFFFF00;
    char code = '0';
};

// The colours in effect while drawing text; the top one is current and the bottom one is never popped.
class ColorCodeStack
{
public:
    bool IsEmpty() const { return m_entries.empty(); }
    size_t GetSize() const { return m_entries.size(); }
    void Push(const FontColorCode& entry) { m_entries.push_back(entry); }
    // Pops unless only the bottom entry is left.
    void Pop()
    {
        if (m_entries.size() > 1)
            m_entries.pop_back();
    }
    // The current entry; only valid when the stack is not empty.
    const FontColorCode& Top() const { return m_entries.back(); }
    void Clear() { m_entries.clear(); }

private:
    std::vector<FontColorCode> m_entries;
};
