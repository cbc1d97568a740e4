/*
 * Tests the chat prefix first, then the drop and info prefixes in turn; each match sends its
 * replies at once and returns true, so the caller looks no further.
 */
#include "tools/localserver/LocalHud.h"

#include "tests/support/server/GameTestServer.h"
#include "tests/support/server/ServerPackets.h"
#include "tools/localserver/LocalText.h"

namespace
{
const std::string kChatPrefix = "action|input\n|text|";
const uint32_t kTalkBubbleKind = 0;
}  // namespace

bool AnswerHudText(GameTestServer& game, const std::string& text, const std::string& playerName, int32_t avatarNetId)
{
    if (StartsWith(text, kChatPrefix))
    {
        const std::string line = Plain(text.substr(kChatPrefix.size()));
        game.SendRemoteCall(RemoteCall("OnConsoleMessage").String(1, "<`w" + playerName + "``> " + line));
        // An empty chat line still reaches the console, but a bubble is drawn only for a non-empty
        // line over an avatar in a world.
        if (avatarNetId >= 0 && !line.empty())
            game.SendRemoteCall(RemoteCall("OnTalkBubble")
                                    .Uint32(1, uint32_t(avatarNetId))
                                    .String(2, line)
                                    .Uint32(3, kTalkBubbleKind)
                                    .Uint32(4, 0));
        return true;
    }
    for (const char* action : {"drop", "info"})
    {
        // The newline in the prefix means only the exact action names match; the item id in the
        // reply is read from the |itemID| field.
        const std::string prefix = std::string("action|") + action + "\n";
        if (StartsWith(text, prefix))
        {
            game.SendRemoteCall(RemoteCall("OnConsoleMessage")
                                    .String(1, std::string("The local server cannot ") + action + " item " +
                                                   Plain(ValueOf(text, "|itemID|")) + " yet."));
            return true;
        }
    }
    return false;
}
