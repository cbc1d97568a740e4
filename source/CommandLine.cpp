/*
 * Reads the app's key=value command-line tokens and applies each recognised key to the app,
 * skipping unknown ones. The helpers turn the die delay into milliseconds and split a service
 * address into host and port.
 */
#include "source/CommandLine.h"

#include <cstdlib>
#include <limits>

#include "source/App.h"
#include "vantor/audio/AudioManager.h"
#include "vantor/core/Logging.h"
#include "vantor/core/MessageManager.h"
#include "vantor/core/Services.h"
#include "vantor/core/TextUtils.h"
#include "vantor/platform/PlatformServices.h"

uint32_t DieDelayMs(int32_t seconds)
{
    // Zero or negative seconds give 0, meaning no timer. The 64-bit product is capped at the
    // uint32 maximum, so 5 gives 5000 and 5000000 gives 4294967295.
    if (seconds <= 0)
        return 0;
    const int64_t ms = int64_t(seconds) * 1000;
    const int64_t most = std::numeric_limits<uint32_t>::max();
    return uint32_t(ms > most ? most : ms);
}

bool ParseServiceAddress(const std::string& value, std::string& host, uint16_t& port)
{
    // Splits at the last colon, and a missing colon means port 80. "host:0", "host:99999", "host:"
    // and ":80" all fail, and host and port are written only on success.
    const size_t colon = value.rfind(':');
    std::string name = value;
    long number = 80;
    if (colon != std::string::npos)
    {
        name = value.substr(0, colon);
        const std::string digits = value.substr(colon + 1);
        if (digits.empty() || digits.size() > 5 || digits.find_first_not_of("0123456789") != std::string::npos)
            return false;
        number = std::strtol(digits.c_str(), nullptr, 10);
    }
    if (name.empty() || number < 1 || number > 65535)
        return false;
    host = name;
    port = uint16_t(number);
    return true;
}

void ParseCommandLine()
{
    App* app = AppInstance();
    if (!app)
        return;
    for (const std::string& token : app->GetCommandLineArgs())
    {
        const std::string key = ExtractField(token, 0, '=');
        // A token without '=' has an empty value.
        const std::string value = ExtractField(token, 1, '=');

        if (key == "setpos")
        {
            // A value of "x,y" moves the window there and also marks the run as scripted.
            app->SetScriptedRun(true);
            const int32_t x = ParseIntText(ExtractField(value, 0, ','));
            const int32_t y = ParseIntText(ExtractField(value, 1, ','));
            MoveAppWindow(x, y);
        }
        else if (key == "die")
        {
            const uint32_t delayMs = DieDelayMs(ParseIntText(value));
            if (delayMs > 0)
            {
                Entity* root = app->GetEntityRoot();
                // Quit is connected first, then called after the delay on the system clock.
                root->GetFunction("Quit")->Connect([app](VariantList* list) { app->RequestExit(list); });
                MessageManagerInstance()->CallEntityFunctionLater(root, delayMs, "Quit", nullptr, TimingSystem::System);
            }
        }
        else if (key == "sethash")
        {
            app->SetDeviceIdOverride(ParseIntText(value));
        }
        else if (key == "nosound")
        {
            // Marked off before the audio manager is killed.
            app->KeepAudioOff();
            AudioManagerInstance()->Kill();
        }
        else if (key == "automated")
        {
            app->SetScriptedRun(true);
        }
        else if (key == "server")
        {
            app->SetServerOverride(value);
        }
        else if (key == "talktest")
        {
            app->SetTalkTest(true);
        }
        else if (key == "service")
        {
            std::string host;
            uint16_t port = 80;
            if (ParseServiceAddress(value, host, port))
                app->SetServiceAddress(host, port);
            else
                DebugLog("Ignoring service address %s", value.c_str());
        }
    }
}
