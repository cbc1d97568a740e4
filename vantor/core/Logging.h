#pragma once

// Diagnostic lines. DebugLog sends each line to the debugger output (stderr by default), and while the app
// is alive also to the app's Console and to "log.txt" in the program directory (with "\r\n").

#include <string>

class Console;

// printf-style; the text is cut at 10,236 characters.
void DebugLog(const char* format, ...) __attribute__((format(printf, 1, 2)));
// printf-style; logged like DebugLog only at the debug level (long diagnostic lists nobody needs every run).
void DebugLogDetail(const char* format, ...) __attribute__((format(printf, 1, 2)));
// printf-style; logs "ERROR: " + text through DebugLog and sets the error flag.
void ReportError(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Appends the text's bytes to program directory + fileName, creating the file; empty text writes nothing.
// Returns false when the file could not be written. When "log.txt" cannot be written the log says so once on
// the debugger output (where its lines still go) and carries on.
bool AppendTextToFile(const std::string& text, const std::string& fileName);

// The reader has been told that "log.txt" cannot be written (start-up could not delete it): the note above is not
// said for it until a line has been written to the file again.
void SetLogFileFailureTold();

// The debug level: on when the environment holds VANTOR_LOG_LEVEL=debug, or once set here.
bool IsDebugLogLevel();
void SetDebugLogLevel(bool on);

// The error flag that ReportError sets (the app exposes it as its errorOccurred).
bool GetErrorOccurred();
void SetErrorOccurred(bool value);

// The app installs these when it exists. isAppAlive must only read a flag, never create the app.
// appConsole returns the app's log Console (or null). Pass nulls to remove them. Default: app not alive.
void SetLogAppHooks(bool (*isAppAlive)(), Console* (*appConsole)());

// Where debugger output goes; the default writes to stderr. Returns the previous sink; null restores stderr.
using DebugOutputSink = void (*)(const char* text);
DebugOutputSink SetDebugOutputSink(DebugOutputSink sink);
// Writes text to the debugger output as it stands (no newline added).
void WriteDebuggerOutput(const char* text);
