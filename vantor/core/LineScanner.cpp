#include "vantor/core/LineScanner.h"

#include "vantor/core/Logging.h"
#include "vantor/core/TextUtils.h"

LineScanner::LineScanner(const std::string& text) { SetText(text); }

bool LineScanner::SetText(const std::string& text)
{
    m_lines = SplitText(text, "\n");
    for (std::string& line : m_lines)
        ReplaceAll("\r", "", line);
    return true;
}

std::string LineScanner::FindValue(const std::string& key, uint32_t index, const std::string& separator) const
{
    if (m_lines.empty())
    {
        ReportError("Load a file first");
        return "";
    }
    for (const std::string& line : m_lines)
    {
        if (line.empty())
            continue;
        std::vector<std::string> fields = SplitText(line, separator);
        if (fields[0] != key)
            continue;
        if (index >= fields.size())
            return "";
        return fields[index];
    }
    return "";
}

std::vector<std::string> LineScanner::SplitLine(uint32_t lineNumber, const std::string& separator) const
{
    if (lineNumber >= m_lines.size())
        return {};
    return SplitText(m_lines[lineNumber], separator);
}
