/*
 * Keeps the held lines together with the texts they were cut from, numbered in arrival order, so a
 * line's text is found at its number minus m_firstText. Adding a line appends it and trims;
 * CutAgain rebuilds every line from the kept texts.
 */
#include "vantor/core/Console.h"

Console::Console() = default;

Console::~Console() = default;

void Console::AddLine(const std::string& line) { AddCutLines(line, {line}); }

void Console::AddCutLines(const std::string& text, const std::deque<std::string>& lines)
{
    // The new text gets the next number; numbers keep rising even after texts are dropped or
    // cleared.
    const uint64_t number = m_firstText + m_texts.size();
    m_texts.push_back(text);
    // A text cut into no lines still gets one line holding the whole text.
    if (lines.empty())
        Append(text, number);
    for (const std::string& line : lines)
        Append(line, number);
}

void Console::Append(const std::string& line, uint64_t text)
{
    m_lines.push_back(line);
    m_lineTexts.push_back(text);
    DropBeyondMaximum();
    // The signal fires after trimming, so listeners see a count already within the maximum.
    m_lineAdded();
}

void Console::CutAgain(const Cutter& cut)
{
    m_lines.clear();
    m_lineTexts.clear();
    for (size_t i = 0; i < m_texts.size(); i++)
    {
        std::deque<std::string> lines = cut(m_texts[i]);
        if (lines.empty())
            lines.push_back(m_texts[i]);
        for (std::string& line : lines)
        {
            m_lines.push_back(std::move(line));
            m_lineTexts.push_back(m_firstText + i);
        }
    }
    DropBeyondMaximum();
}

void Console::DropBeyondMaximum()
{
    // E.g. with a maximum of 2 and lines of texts 4, 5, 5, the text-4 line is dropped; text 4 then
    // goes too, since the front line now belongs to text 5.
    while (m_lines.size() > m_maxLines)
    {
        m_lines.pop_front();
        m_lineTexts.pop_front();
    }
    // A text none of whose lines is held any more is forgotten with them.
    while (!m_texts.empty() && (m_lineTexts.empty() || m_firstText < m_lineTexts.front()))
    {
        m_texts.pop_front();
        m_firstText++;
    }
}

void Console::Clear()
{
    m_lines.clear();
    m_lineTexts.clear();
    // Numbering continues past the cleared texts rather than restarting.
    m_firstText += m_texts.size();
    m_texts.clear();
}

std::string Console::GetLine(uint32_t index) const
{
    if (index >= m_lines.size())
        return std::string();
    return m_lines[index];
}

void Console::SetMaxLines(uint32_t maxLines)
{
    m_maxLines = maxLines;
    DropBeyondMaximum();
}
