// The program's command line: one token per input line, applied as the game applies them at start-up.
#include <cstddef>
#include <cstdint>
#include <string>

#include "source/App.h"
#include "source/CommandLine.h"
#include "tests/support/FakeBackend.h"
#include "vantor/core/MessageManager.h"
#include "vantor/core/Services.h"
#include "vantor/platform/PlatformBackend.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 4096)
        return 0;
    static FakeBackend* backend = [] {
        FakeBackend* fake = new FakeBackend();
        InstallPlatformBackend(fake);
        return fake;
    }();
    (void)backend;

    App* app = static_cast<App*>(BaseAppInstance());
    const std::string text(reinterpret_cast<const char*>(data), size);
    size_t start = 0;
    while (start <= text.size())
    {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        app->AddCommandLineArg(text.substr(start, end - start));
        start = end + 1;
    }
    ParseCommandLine();
    // Delayed messages ("die") go with the app they were aimed at.
    MessageManagerInstance()->DeleteAllMessages();
    delete app;
    return 0;
}
