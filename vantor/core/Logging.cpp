/*
 * Routes formatted diagnostic text to a replaceable sink (stderr by default). Once the app hooks
 * report it alive, the text also goes to the app console and is appended to log.txt. Module
 * globals hold the error flag, the debug level, the hooks, the sink and the log-file failure flag,
 * which every call here shares. The debug level is read from the environment during static
 * initialization and can be changed afterwards.
 */
#include "vantor/core/Logging.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "vantor/core/Console.h"
#include "vantor/platform/ProgramPaths.h"

namespace
{

const size_t kDebugLogBufferSize = 10240;
// 10236 characters plus the terminator that vsnprintf writes still fit the 10240-byte buffer.
const size_t kDebugLogMaxChars = 10236;
const size_t kReportErrorBufferSize = 4096;

bool g_errorOccurred = false;
bool (*g_isAppAlive)() = nullptr;
Console* (*g_appConsole)() = nullptr;

void StderrSink(const char* text) { std::fputs(text, stderr); }

DebugOutputSink g_sink = StderrSink;

bool AppAlive() { return g_isAppAlive != nullptr && g_isAppAlive(); }

bool DebugLevelFromEnvironment()
{
    const char* level = std::getenv("VANTOR_LOG_LEVEL");
    return level != nullptr && std::strcmp(level, "debug") == 0;
}

bool g_debugLevel = DebugLevelFromEnvironment();
// Set while "log.txt" cannot be written, so the reader is told once where the lines went, not at every line.
bool g_logFileFailing = false;

void AppendToLogFile(const std::string& line)
{
    if (AppendTextToFile(line, "log.txt"))
    {
        g_logFileFailing = false;
        return;
    }
    // errno is copied at once, because the calls that build the note may change it.
    const int error = errno;
    // The note is written once per failing stretch, and the next successful append clears the
    // flag.
    if (g_logFileFailing)
        return;
    g_logFileFailing = true;
    const std::string note = "Cannot write " + GetProgramDirectory() + "log.txt (" + std::strerror(error) +
                             "): the log goes to this output only\n";
    WriteDebuggerOutput(note.c_str());
}

void LogFormatted(const char* text)
{
    WriteDebuggerOutput(text);
    WriteDebuggerOutput("\n");
    // Without the hooks the text goes to the debugger output only, never to the console or the
    // file.
    if (!AppAlive())
        return;
    if (g_appConsole != nullptr)
    {
        Console* console = g_appConsole();
        if (console != nullptr)
            console->AddLine(text);
    }
    // An empty line reaches the console but not the file.
    if (text[0] != '\0')
        AppendToLogFile(std::string(text) + "\r\n");
}

void LogFormattedV(const char* format, va_list args)
{
    char buffer[kDebugLogBufferSize];
    std::memset(buffer, 0, sizeof(buffer));
    // vsnprintf always terminates, so an overlong message is cut at 10236 characters rather than
    // overrunning.
    std::vsnprintf(buffer, kDebugLogMaxChars + 1, format, args);
    LogFormatted(buffer);
}

}  // namespace

void DebugLog(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    LogFormattedV(format, args);
    va_end(args);
}

void DebugLogDetail(const char* format, ...)
{
    if (!g_debugLevel)
        return;
    va_list args;
    va_start(args, format);
    LogFormattedV(format, args);
    va_end(args);
}

void ReportError(const char* format, ...)
{
    char buffer[kReportErrorBufferSize];
    std::memset(buffer, 0, sizeof(buffer));
    va_list args;
    va_start(args, format);
    // The error text is cut at 4095 characters before the "ERROR: " prefix is added.
    std::vsnprintf(buffer, sizeof(buffer), format, args);
    va_end(args);
    DebugLog("ERROR: %s", buffer);
    g_errorOccurred = true;
}

bool AppendTextToFile(const std::string& text, const std::string& fileName)
{
    if (text.empty())
        return true;
    const std::string path = GetProgramDirectory() + fileName;
    FILE* file = std::fopen(path.c_str(), "ab");
    if (file == nullptr)
        return false;
    const size_t written = std::fwrite(text.data(), 1, text.size(), file);
    // The close result counts because buffered bytes may fail only when they are flushed at close.
    const bool closed = std::fclose(file) == 0;
    return written == text.size() && closed;
}

void SetLogFileFailureTold() { g_logFileFailing = true; }

bool IsDebugLogLevel() { return g_debugLevel; }

void SetDebugLogLevel(bool on) { g_debugLevel = on; }

bool GetErrorOccurred() { return g_errorOccurred; }

void SetErrorOccurred(bool value) { g_errorOccurred = value; }

void SetLogAppHooks(bool (*isAppAlive)(), Console* (*appConsole)())
{
    g_isAppAlive = isAppAlive;
    g_appConsole = appConsole;
}

DebugOutputSink SetDebugOutputSink(DebugOutputSink sink)
{
    DebugOutputSink previous = g_sink;
    // A null sink is never stored, so WriteDebuggerOutput can always call g_sink.
    g_sink = sink != nullptr ? sink : StderrSink;
    return previous;
}

void WriteDebuggerOutput(const char* text) { g_sink(text); }
