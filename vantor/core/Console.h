#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>

#include "vantor/core/Signals.h"

// A bounded list of recent text lines, oldest first. Each line remembers the text it was cut from (a line added
// on its own is its own text), so that a view of another width can cut every text again.
class Console
{
public:
    // Cuts a text into lines; a text cut into none keeps one line holding the text.
    using Cutter = std::function<std::deque<std::string>(const std::string&)>;

    Console();
    virtual ~Console();

    // Appends the line, drops the oldest lines beyond the maximum, then emits LineAddedSignal once.
    void AddLine(const std::string& line);
    // Appends the lines text was cut into, each as AddLine does (one signal each).
    void AddCutLines(const std::string& text, const std::deque<std::string>& lines);
    // Replaces every line by cutting again, in order, each text whose lines the console still holds; the newest
    // lines up to the maximum stay. Emits nothing.
    void CutAgain(const Cutter& cut);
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
    void Append(const std::string& line, uint64_t text);
    void DropBeyondMaximum();

    VoidSignal m_lineAdded;
    uint32_t m_maxLines = 100;
    std::deque<std::string> m_lines;
    // For each line, the number of the text it was cut from; texts are numbered in the order given.
    std::deque<uint64_t> m_lineTexts;
    // The texts whose lines are held, oldest first; the first is number m_firstText.
    std::deque<std::string> m_texts;
    uint64_t m_firstText = 0;
};
