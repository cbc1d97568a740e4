#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// One entry of a font's colour table: colour word with alpha 0, and the character that selects it.
struct FontColorCode
{
    uint32_t color = 0xFFFFFF00;
    char code = '0';
};

// The colours in effect while drawing text; the top one is current and the bottom one is never popped. Every
// draw call of text makes one, so the first entries live inside it and only deeper nesting takes heap memory.
class ColorCodeStack
{
public:
    bool IsEmpty() const { return m_size == 0; }
    size_t GetSize() const { return m_size; }
    void Push(const FontColorCode& entry)
    {
        if (m_size < kInline)
            m_inline[m_size] = entry;
        else
            m_deeper.push_back(entry);
        m_size++;
    }
    // Pops unless only the bottom entry is left.
    void Pop()
    {
        if (m_size <= 1)
            return;
        if (m_size > kInline)
            m_deeper.pop_back();
        m_size--;
    }
    // The current entry; only valid when the stack is not empty.
    const FontColorCode& Top() const { return m_size > kInline ? m_deeper.back() : m_inline[m_size - 1]; }
    void Clear()
    {
        m_size = 0;
        m_deeper.clear();
    }

private:
    static constexpr size_t kInline = 16;
    FontColorCode m_inline[kInline];
    std::vector<FontColorCode> m_deeper;  // entries beyond the first kInline
    size_t m_size = 0;
};
