#pragma once

#include <cstddef>
#include <string>

#include "vantor/core/Logging.h"

// Collects the debugger output (DebugLog, ReportError) while alive and clears the error flag at both ends.
// One capture at a time.
class LogCapture
{
public:
    LogCapture()
    {
        Text().clear();
        m_previous = SetDebugOutputSink(&LogCapture::Sink);
        SetErrorOccurred(false);
    }
    ~LogCapture()
    {
        SetDebugOutputSink(m_previous);
        SetErrorOccurred(false);
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::string& Output() const { return Text(); }
    bool Contains(const std::string& part) const { return Text().find(part) != std::string::npos; }
    // True when a logged line ends with the given text (each line is written with its "\n").
    bool HasLine(const std::string& line) const { return Contains(line + "\n"); }
    size_t Count(const std::string& part) const
    {
        size_t n = 0;
        for (size_t at = Text().find(part); at != std::string::npos; at = Text().find(part, at + part.size()))
            n++;
        return n;
    }
    void Clear() { Text().clear(); }

private:
    static std::string& Text()
    {
        static std::string text;
        return text;
    }
    static void Sink(const char* text) { Text() += text; }

    DebugOutputSink m_previous = nullptr;
};
