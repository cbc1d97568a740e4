#include "tools/localserver/LocalHud.h"

#include "tests/support/server/GameTestServer.h"
#include "tests/support/server/ServerPackets.h"

namespace
{
const std::string kChatPrefix = "action|input\n|text|";

// The value after "|itemID|" up to the line end; empty when missing.
std::string ItemIdOf(const std::string& text)
{
    const std::string key = "|itemID|";
    const size_t at = text.find(key);
    if (at == std::string::npos)
        return std::string();
    const size_t start = at + key.size();
    const size_t end = text.find('\n', start);
    return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// Printable bytes without backquotes: the console reads those as colour codes, which a player may not send.
std::string Plain(const std::string& text)
{
    std::string out;
    for (char c : text)
        if (c >= 32 && c < 127 && c != '`')
            out.push_back(c);
    return out;
}
}  // namespace

bool AnswerHudText(GameTestServer& game, const std::string& text)
{
    if (text.compare(0, kChatPrefix.size(), kChatPrefix) == 0)
    {
        const std::string line = Plain(text.substr(kChatPrefix.size()));
        game.SendRemoteCall(RemoteCall("OnConsoleMessage").String(1, "<`wPlayer``> " + line));
        return true;
    }
    for (const char* action : {"drop", "info"})
    {
        const std::string prefix = std::string("action|") + action + "\n";
        if (text.compare(0, prefix.size(), prefix) == 0)
        {
            game.SendRemoteCall(RemoteCall("OnConsoleMessage")
                                    .String(1, std::string("The local server cannot ") + action + " item " +
                                                   Plain(ItemIdOf(text)) + " yet."));
            return true;
        }
    }
    return false;
}
