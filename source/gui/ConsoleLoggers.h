#pragma once

// The game's player-facing lines. They go to the console window's log display (the entity "ConsoleLog" below
// the root, its component "LogDisplay", function "AddLine") when it exists and are lost otherwise;
// LogToConsole also writes a copy to the debugger output. Each formats into 4096 bytes (4095 characters).

#include <string>

void LogToConsole(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Shown as "`4WARNING: ```o" + text + "``"; never written to the debugger output.
void LogWarning(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Adds a ready text (never used as a format), shown as "`o" + text + "``".
void AddConsoleLogLine(const std::string& text);
