#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "vantor/core/ByteReader.h"

// The lines of a text, read in order through a ByteReader: each without its "\n" and with every "\r" removed. A
// text holding n "\n" has n + 1 lines (the last one empty when the text ends with "\n"); an empty text has none.
// One pass over the text, one line held at a time, so the work and the memory follow the text's length whatever
// its shape. A long text may be read a slice at a time (a budget of bytes per call), a line going on where the
// last slice stopped; no call copies more than its slice and a short line, however long the line held. The text
// must outlive the reader.
class LineReader
{
public:
    static constexpr size_t kWholeText = std::numeric_limits<size_t>::max();

    LineReader(const void* data, size_t size);
    explicit LineReader(std::string_view text) : LineReader(text.data(), text.size()) {}

    // The next line, valid until the next call; false when there is none.
    bool Next(std::string_view& line)
    {
        size_t budget = kWholeText;
        return Next(line, budget);
    }
    // As Next, reading at most budget bytes of the text (the "\n" counted) and taking what it read off budget.
    // False with budget 0 when the line is not complete yet; the next call goes on with it.
    bool Next(std::string_view& line, size_t& budget);

    // No more lines.
    bool AtEnd() const { return m_ended; }
    // The bytes of the text read so far.
    size_t Offset() const { return m_in.Offset(); }

    LineReader(const LineReader&) = delete;
    LineReader& operator=(const LineReader&) = delete;

private:
    // Up to this long a held line grows as a string does; a longer one is given room for the rest of the text.
    static constexpr size_t kShortLineBytes = 64 * 1024;

    void Append(const uint8_t* bytes, size_t size);

    ByteReader m_in;
    std::string m_line;
    bool m_lineGiven = false;
    bool m_ended = false;
};
