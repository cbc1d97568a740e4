#include "vantor/core/LineReader.h"

LineReader::LineReader(const void* data, size_t size) : m_in(data, size), m_ended(m_in.AtEnd()) {}

bool LineReader::Next(std::string_view& line, size_t& budget)
{
    if (m_ended)
        return false;
    if (m_lineGiven)
    {
        m_line.clear();
        m_lineGiven = false;
    }
    for (;;)
    {
        size_t size = 0;
        bool found = false;
        const uint8_t* bytes = m_in.TakeUntil('\n', budget, size, found);
        budget -= size + (found ? 1 : 0);
        if (size > 0)
            Append(bytes, size);
        if (found || m_in.AtEnd())
        {
            // A line ends at its "\n", the text's last one at the end of the text.
            m_lineGiven = found;
            m_ended = !found;
            line = m_line;
            return true;
        }
        if (budget == 0)
            return false;
    }
}

void LineReader::Append(const uint8_t* bytes, size_t size)
{
    // Each byte is written and kept unless it is "\r": one step per byte whatever the bytes are.
    const size_t start = m_line.size();
    // A line outgrowing a short one gets room for the rest of the text at once: grown by doubling, its buffer
    // would be copied whole at each step, all of a long line in one of the calls that read it.
    if (start + size > m_line.capacity() && start + size > kShortLineBytes)
        m_line.reserve(start + size + m_in.Remaining());
    m_line.resize(start + size);
    char* out = &m_line[0] + start;
    for (size_t i = 0; i < size; i++)
    {
        *out = static_cast<char>(bytes[i]);
        out += bytes[i] != '\r';
    }
    m_line.resize(static_cast<size_t>(out - m_line.data()));
}
