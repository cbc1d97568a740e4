#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "vantor/core/LineReader.h"

// A text seen as lines split at "\n" with every "\r" removed, for key-and-value texts such as "server|x": finds
// field number index of the first non-empty line whose field 0 equals a key. The lines are read from the text
// when needed (LineReader), never stored one by one, and only a matching line is split: the text costs its own
// length in memory, and a search one pass over it, whatever its shape. A search for several keys takes one pass
// and may go a slice of bytes at a time (a long text spread over frames).
class LineScanner
{
public:
    static constexpr size_t kWholeValue = std::numeric_limits<size_t>::max();

    LineScanner() = default;
    explicit LineScanner(std::string text);

    // Keeps the text (moved in, or a copy); a search under way starts again.
    bool SetText(std::string text);

    // Field number index of the first non-empty line whose field 0 equals key exactly; "" when no line matches
    // or that line has no such field. Without lines it reports "Load a file first".
    std::string FindValue(const std::string& key, uint32_t index, const std::string& separator) const;

    // Fields of the line; an empty list beyond the last line. Reads the text up to that line.
    std::vector<std::string> SplitLine(uint32_t lineNumber, const std::string& separator) const;

    // Starts one pass over the text for the first line of each key, as FindValue finds it (a key given twice is
    // found twice on that line). A value longer than mostValueBytes is kept cut to its first mostValueBytes bytes,
    // so no more than that of a line is copied, however long the line.
    void StartSearch(const std::vector<std::string>& keys, uint32_t index, const std::string& separator,
                     size_t mostValueBytes = kWholeValue);
    // Reads on through at most budget bytes; true once the pass is over (every key found, or the text read).
    bool Search(size_t budget);
    // For key number i of the search: whether its line came, and its field ("" when the line has none).
    bool Found(size_t i) const { return i < m_found.size() && m_found[i] != 0; }
    const std::string& Value(size_t i) const;
    // Whether key number i's value was longer than mostValueBytes, and so cut.
    bool WasCut(size_t i) const { return i < m_cut.size() && m_cut[i] != 0; }

private:
    std::string m_text;

    std::unique_ptr<LineReader> m_search;
    std::vector<std::string> m_keys;
    std::vector<std::string> m_values;
    std::vector<uint8_t> m_found;
    std::vector<uint8_t> m_cut;
    size_t m_mostValueBytes = kWholeValue;
    // The bytes a line of one of the keys can start with: most lines are passed over on their first byte.
    bool m_startsKey[256] = {};
    size_t m_keysLeft = 0;
    uint32_t m_index = 1;
    std::string m_separator;
};
