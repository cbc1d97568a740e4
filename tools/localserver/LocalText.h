#pragma once

// Small text helpers of the local server: log-safe and player-safe forms of what the client sends.

#include <string>

// The text with every byte outside printable ASCII shown as "." and line feeds as "\n", for the log.
inline std::string Printable(const std::string& text)
{
    std::string out;
    for (unsigned char c : text)
        out += (c >= 32 && c < 127) ? std::string(1, char(c)) : (c == '\n' ? std::string("\\n") : std::string("."));
    return out;
}

// Printable bytes only, without backquotes: the client reads those as colour codes, which a player may not send.
inline std::string Plain(const std::string& text)
{
    std::string out;
    for (char c : text)
        if (c >= 32 && c < 127 && c != '`')
            out.push_back(c);
    return out;
}

// Plain, and without "|", which would split a field of a dialog description.
inline std::string FieldText(const std::string& text)
{
    std::string out;
    for (char c : Plain(text))
        if (c != '|')
            out.push_back(c);
    return out;
}

// Letters and digits only, as names of players and worlds are made of.
inline std::string LettersAndDigits(const std::string& text)
{
    std::string out;
    for (char c : text)
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
            out.push_back(c);
    return out;
}

// The value after the first appearance of key (which ends with "|") up to the line's end; empty when missing.
inline std::string ValueOf(const std::string& text, const std::string& key)
{
    const size_t at = text.find(key);
    if (at == std::string::npos)
        return std::string();
    const size_t start = at + key.size();
    const size_t end = text.find_first_of("\r\n", start);
    return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

inline bool StartsWith(const std::string& text, const std::string& start)
{
    return text.compare(0, start.size(), start) == 0;
}
