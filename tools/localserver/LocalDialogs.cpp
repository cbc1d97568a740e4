#include "tools/localserver/LocalDialogs.h"

#include "tests/support/server/GameTestServer.h"
#include "tests/support/server/ServerPackets.h"

const char* const kLocalShopDialog = "set_default_color|`o\n"
                                     "add_label|big|Shop|left\n"
                                     "add_spacer|small\n"
                                     "add_textbox|How many?<CR>Max 99.|left\n"
                                     "add_text_input|amount|Amount:||2\n"
                                     "add_checkbox|gift|Gift wrap|0\n"
                                     "add_button|buy|Buy now|noflags\n"
                                     "add_player_picker|target|Give to...\n"
                                     "embed_data|tilex|5\n"
                                     "end_dialog|shop|Cancel|OK\n";

namespace
{
std::string Printable(const std::string& text)
{
    std::string out;
    for (unsigned char c : text)
        out += (c >= 32 && c < 127) ? std::string(1, char(c)) : (c == '\n' ? std::string("\\n") : std::string("."));
    return out;
}

bool Starts(const std::string& text, const std::string& start) { return text.compare(0, start.size(), start) == 0; }

void SendShopDialog(GameTestServer& game, const std::function<void(const std::string&)>& log)
{
    log("sending the shop dialog");
    game.SendRemoteCall(RemoteCall("OnDialogRequest").String(1, kLocalShopDialog));
}
}  // namespace

bool AnswerDialogText(GameTestServer& game, uint32_t kind, const std::string& text,
                      const std::function<void(const std::string&)>& log)
{
    if (kind == kServerActionText && Starts(text, "action|dialog_return\n"))
    {
        log("dialog reply: " + Printable(text));
        return true;
    }
    if (kind == kServerActionText && (text == "action|respawn\n" || text == "action|quillid\n" ||
                                      Starts(text, "action|setSkin\n")))
    {
        log("menu action: " + Printable(text));
        return true;
    }
    if (kind == kServerControlText && text == "action|quit_to_exit")
    {
        log("client left the world");
        return true;
    }
    const bool chatCommand = kind == kServerActionText && text == "action|input\n|text|/dialog";
    const bool dialogWorld = kind == kServerControlText && text == "action|join_request\nname|DIALOG\n";
    if (chatCommand || dialogWorld)
    {
        SendShopDialog(game, log);
        return true;
    }
    return false;
}
