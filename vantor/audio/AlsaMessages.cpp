#include "vantor/audio/AlsaMessages.h"

#include <dlfcn.h>

#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace
{
// The library's handler type (alsa/error.h), declared here so the program neither needs its headers nor links it:
// SDL loads it at run time, and so do we.
using AlsaErrorHandler = void (*)(const char* file, int line, const char* function, int err, const char* fmt, ...);
using SetAlsaErrorHandler = int (*)(AlsaErrorHandler handler);

const size_t kMaxKept = 32;

std::mutex g_mutex;
std::vector<std::string> g_messages;
size_t g_dropped = 0;

// ALSA may call it from SDL's audio threads.
extern "C" void KeepAlsaMessage(const char* file, int line, const char* function, int err, const char* fmt, ...)
{
    char text[512];
    va_list args;
    va_start(args, fmt);
    std::vsnprintf(text, sizeof(text), fmt, args);
    va_end(args);
    char where[256];
    std::snprintf(where, sizeof(where), "%s:%d:(%s) ", file ? file : "?", line, function ? function : "?");
    std::string message = std::string(where) + text;
    if (err != 0)
        message += " (error " + std::to_string(err) + ")";

    std::lock_guard<std::mutex> lock(g_mutex);
    if (g_messages.size() < kMaxKept)
        g_messages.push_back(message);
    else
        ++g_dropped;
}
}  // namespace

void CatchAlsaMessages()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    // Kept open for good: SDL opens the same library later and shares its handler.
    void* library = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr)
        return;
    auto setHandler = reinterpret_cast<SetAlsaErrorHandler>(dlsym(library, "snd_lib_error_set_handler"));
    if (setHandler != nullptr)
        setHandler(&KeepAlsaMessage);
}

std::vector<std::string> TakeAlsaMessages()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    std::vector<std::string> taken;
    taken.swap(g_messages);
    if (g_dropped > 0)
        taken.push_back("and " + std::to_string(g_dropped) + " more");
    g_dropped = 0;
    return taken;
}
