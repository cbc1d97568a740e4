#pragma once

#include <cstdint>
#include <deque>
#include <string>

#include "vantor/core/Signals.h"

// A bounded list of recent text lines, oldest first.
class Console
{
public:
    Console();
    virtual ~Console();

    // Appends the line, drops the oldest lines beyond the maximum, then emits LineAddedSignal once.
    void AddLine(const std::string& line);
    // Removes every line; emits nothing.
    void Clear();
    // A copy of the line (0 = oldest held); "" when out of range.
    std::string GetLine(uint32_t index) const;
    uint32_t GetLineCount() const { return static_cast<uint32_t>(m_lines.size()); }
    void SetMaxLines(uint32_t maxLines);
    uint32_t GetMaxLines() const { return m_maxLines; }

    // Emitted after every added line; listeners read the lines themselves.
    VoidSignal& LineAddedSignal() { return m_lineAdded; }

private:
    VoidSignal m_lineAdded;
    uint32_t m_maxLines = 100;
    std::deque<std::string> m_lines;
};
