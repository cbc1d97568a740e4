#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A text held as lines split at "\n" with every "\r" removed, for key-and-value texts such as "server|x".
class LineScanner
{
public:
    LineScanner() = default;
    explicit LineScanner(const std::string& text);

    bool SetText(const std::string& text);

    // Field number index of the first non-empty line whose field 0 equals key exactly; "" when no line matches
    // or that line has no such field. Without lines it reports "Load a file first".
    std::string FindValue(const std::string& key, uint32_t index, const std::string& separator) const;

    // Fields of the line; an empty list beyond the last line.
    std::vector<std::string> SplitLine(uint32_t lineNumber, const std::string& separator) const;

    const std::vector<std::string>& GetLines() const { return m_lines; }
    uint32_t GetLineCount() const { return static_cast<uint32_t>(m_lines.size()); }

private:
    std::vector<std::string> m_lines;
};
