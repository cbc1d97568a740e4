/*
 * Sends player-facing log lines to the console window's log display, which is looked up again
 * through the live app's entity tree on every call. LogToConsole and LogWarning first format into
 * a fixed buffer on the stack. AddConsoleLogLine takes text that is already complete. Each one
 * wraps the text in colour codes before AddLineToLogDisplay passes it to the display's "AddLine"
 * function.
 */
#include "source/gui/ConsoleLoggers.h"

#include <cstdarg>
#include <cstdio>

#include "vantor/core/BaseApp.h"
#include "vantor/core/Entity.h"
#include "vantor/core/Logging.h"

namespace
{
const size_t kLineBufferSize = 4096;

// Never creates the app: before it exists and after it is gone there is no console window.
EntityComponent* FindLogDisplay()
{
    BaseApp* app = GetLiveBaseApp();
    if (!app || !IsAppInstanceAlive())
        return nullptr;
    Entity* console = app->GetEntityRoot()->FindEntityByName("ConsoleLog");
    return console ? console->FindComponentByName("LogDisplay") : nullptr;
}

void AddLineToLogDisplay(const std::string& line)
{
    EntityComponent* display = FindLogDisplay();
    if (!display)
        return;
    // AddLine takes the line as the only entry of its list.
    VariantList list{Variant(line)};
    (*display->GetFunction("AddLine"))(&list);
}
}  // namespace

void AddConsoleLogLine(const std::string& text) { AddLineToLogDisplay("`o" + text + "``"); }

void LogToConsole(const char* format, ...)
{
    // Zero-filled, so it holds an empty line even if vsnprintf writes nothing.
    char buffer[kLineBufferSize] = {};
    va_list args;
    va_start(args, format);
    // vsnprintf cuts longer output and always ends it with a terminator.
    vsnprintf(buffer, sizeof(buffer), format, args);
    va_end(args);
    // The debugger copy gets a newline and no colour codes, and the console copy gets codes and no
    // newline.
    WriteDebuggerOutput((std::string(buffer) + "\n").c_str());
    AddConsoleLogLine(buffer);
}

void LogWarning(const char* format, ...)
{
    char buffer[kLineBufferSize] = {};
    va_list args;
    va_start(args, format);
    vsnprintf(buffer, sizeof(buffer), format, args);
    va_end(args);
    AddLineToLogDisplay(std::string("`4WARNING: ```o") + buffer + "``");
}
