#include "vantor/core/Console.h"

Console::Console() = default;

Console::~Console() = default;

void Console::AddLine(const std::string& line)
{
    m_lines.push_back(line);
    while (m_lines.size() > m_maxLines)
        m_lines.pop_front();
    m_lineAdded();
}

void Console::Clear() { m_lines.clear(); }

std::string Console::GetLine(uint32_t index) const
{
    if (index >= m_lines.size())
        return std::string();
    return m_lines[index];
}

void Console::SetMaxLines(uint32_t maxLines)
{
    m_maxLines = maxLines;
    while (m_lines.size() > m_maxLines)
        m_lines.pop_front();
}
