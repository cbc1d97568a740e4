#include "vantor/core/LineScanner.h"

#include <algorithm>
#include <iterator>
#include <string_view>
#include <utility>

#include "vantor/core/Logging.h"
#include "vantor/core/TextUtils.h"

namespace
{
// Field number index of the line, or "" when it has none.
std::string FieldOrEmpty(std::string_view line, uint32_t index, const std::string& separator)
{
    std::string_view field;
    return FieldOfText(line, index, separator, field) ? std::string(field) : std::string();
}

// Field number index of the line into value ("" when the line has none), cut to its first most bytes; true when
// it was cut. Its end is looked for only as far as a field of most bytes reaches.
bool CutField(std::string_view line, uint32_t index, const std::string& separator, size_t most, std::string& value)
{
    value.clear();
    if (line.empty() || (separator.empty() && index != 0))
        return false;
    size_t start = 0;
    for (uint32_t i = 0; i < index; i++)
    {
        const size_t pos = line.find(separator, start);
        if (pos == std::string_view::npos)
            return false;
        start = pos + separator.size();
    }
    const std::string_view rest = line.substr(start);
    size_t length = rest.size();
    if (!separator.empty())
    {
        const size_t reach = most < rest.size() ? std::min(rest.size(), most + separator.size()) : rest.size();
        const size_t end = rest.substr(0, reach).find(separator);
        length = end == std::string_view::npos ? rest.size() : end;
    }
    value.assign(rest.data(), std::min(length, most));
    return length > most;
}
}  // namespace

LineScanner::LineScanner(std::string text) { SetText(std::move(text)); }

bool LineScanner::SetText(std::string text)
{
    m_text = std::move(text);
    m_search.reset();
    m_keys.clear();
    m_values.clear();
    m_found.clear();
    m_cut.clear();
    m_keysLeft = 0;
    return true;
}

std::string LineScanner::FindValue(const std::string& key, uint32_t index, const std::string& separator) const
{
    // Only an empty text has no lines.
    if (m_text.empty())
    {
        ReportError("Load a file first");
        return "";
    }
    LineReader lines(m_text);
    std::string_view line;
    while (lines.Next(line))
    {
        if (FirstFieldEquals(line, key, separator))
            return FieldOrEmpty(line, index, separator);
    }
    return "";
}

std::vector<std::string> LineScanner::SplitLine(uint32_t lineNumber, const std::string& separator) const
{
    LineReader lines(m_text);
    std::string_view line;
    for (uint32_t i = 0; lines.Next(line); i++)
    {
        if (i == lineNumber)
            return SplitText(std::string(line), separator);
    }
    return {};
}

void LineScanner::StartSearch(const std::vector<std::string>& keys, uint32_t index, const std::string& separator,
                              size_t mostValueBytes)
{
    m_search = std::make_unique<LineReader>(m_text);
    m_keys = keys;
    m_values.assign(keys.size(), std::string());
    m_found.assign(keys.size(), 0);
    m_cut.assign(keys.size(), 0);
    m_mostValueBytes = mostValueBytes;
    m_keysLeft = keys.size();
    m_index = index;
    m_separator = separator;
    std::fill(std::begin(m_startsKey), std::end(m_startsKey), false);
    for (const std::string& key : keys)
    {
        // An empty key's line starts with the separator.
        const std::string& start = key.empty() ? separator : key;
        if (!start.empty())
            m_startsKey[static_cast<uint8_t>(start[0])] = true;
    }
}

bool LineScanner::Search(size_t budget)
{
    if (!m_search)
        return true;
    std::string_view line;
    while (m_keysLeft > 0 && m_search->Next(line, budget))
    {
        if (line.empty() || !m_startsKey[static_cast<uint8_t>(*line.data())])
            continue;
        // Every key of the line takes it, a key given twice as well.
        for (size_t i = 0; i < m_keys.size(); i++)
        {
            if (m_found[i] || !FirstFieldEquals(line, m_keys[i], m_separator))
                continue;
            m_found[i] = 1;
            m_cut[i] = CutField(line, m_index, m_separator, m_mostValueBytes, m_values[i]);
            m_keysLeft--;
        }
    }
    if (m_keysLeft > 0 && !m_search->AtEnd())
        return false;
    // Over: the line the reader held goes.
    m_search.reset();
    return true;
}

const std::string& LineScanner::Value(size_t i) const
{
    static const std::string kNone;
    return i < m_values.size() ? m_values[i] : kNone;
}
