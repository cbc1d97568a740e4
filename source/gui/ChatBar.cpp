/*
 * Creates, closes and feeds the chat bar under the console log, finding every piece by entity name
 * from the root. A printable character or Enter reaches OnHudCharTyped, which builds the bar when
 * a world is loaded and nothing holds native focus, then opens the keyboard on the field seeded
 * with that character. When the keyboard closes, SendChatInput sends a non-empty line as an
 * "action|input" text packet and clears the field, and on desktop closes the bar, which is renamed
 * before its delayed deletion so name lookups treat it as gone.
 */
#include "source/gui/ChatBar.h"

#include <cstdint>

#include "source/App.h"
#include "source/Component/GameLogicComponent.h"
#include "source/gui/ConsoleWindow.h"
#include "source/gui/HudLayout.h"
#include "source/net/ENetClient.h"
#include "source/net/NetMessage.h"
#include "vantor/core/BaseApp.h"
#include "vantor/core/Entity.h"
#include "vantor/core/EntityComponent.h"
#include "vantor/core/MessageTypes.h"
#include "vantor/core/Services.h"
#include "vantor/gui/EntityAccessors.h"
#include "vantor/gui/EntityFactories.h"
#include "vantor/gui/EntityUtils.h"
#include "vantor/gui/InputList.h"
#include "vantor/media/QVFont.h"
#include "vantor/platform/PlatformServices.h"
#include "vantor/platform/PlatformState.h"
#include "vantor/platform/ScreenScaling.h"

namespace
{
const char* kBorderFile = "game/gui_box_white.qvtex";
const uint32_t kEnter = 13;

Entity* Find(const std::string& name)
{
    Entity* root = GetRootEntity();
    return root ? root->FindEntityByName(name) : nullptr;
}

float ConsoleLineHeight()
{
    QVFont* font = BaseAppInstance()->GetFont(0);
    // Without a font the line height is 0, so the bar is 16 high.
    return font ? font->GetLineHeight(GetConsoleFontScale()) : 0.0f;
}

bool HasLoadedWorld()
{
    GameLogicComponent* logic = GameLogicInstance();
    return logic && logic->HasWorld();
}
}  // namespace

float ChatBarHeight() { return ConsoleLineHeight() + 16.0f; }

std::string ChatPlaceholderText()
{
    const int32_t id = GetActivePlatformId();
    return id == PlatformId::Windows || id == PlatformId::Osx ? "(Type to chat)" : "(Tap to chat)";
}

Entity* CreateChatInput()
{
    // An existing bar is returned as it is, so repeated calls never build a second one while one
    // carries this name.
    if (Entity* bar = Find("ConsoleInputBG"))
        return bar;
    Entity* parent = Find("ConsoleLogParent");
    Entity* rect = parent ? parent->FindEntityByName("LogRectBG") : nullptr;
    if (!rect)
        return nullptr;
    const Vector2 rectSize = GetEntitySize(rect);
    const float h = ChatBarHeight();

    // The bar's top is the log rectangle's height within the shared parent, placing it directly
    // under the rectangle.
    Entity* bar = AddRectEntity(parent, 0, rectSize.y, rectSize.x, h, kHudPanelColor, 0);
    if (EntityComponent* render = bar->FindComponentByName("RectRender"))
    {
        render->GetVar("bmpBorderFileName")->Assign(std::string(kBorderFile));
        render->GetVar("borderColor")->Assign(kHudBorderColor);
    }
    bar->SetName("ConsoleInputBG");

    Entity* field =
        AddTextInput(bar, "ConsoleInputBox", 8, 3, "", GetHudLayout().consoleWidth - MapXFrom1024(25), 0);
    if (EntityComponent* input = field->FindComponentByName("InputTextRender"))
    {
        input->GetVar("borderColor")->Assign(uint32_t(0));
        input->GetVar("inputType")->Assign(uint32_t(3));
        input->GetVar("filtering")->Assign(uint32_t(1));
        input->GetVar("inputLengthMax")->Assign(uint32_t(255));
        input->GetVar("truncateTextIfNeeded")->Assign(uint32_t(1));
        input->GetVar("getFocusOnEnter")->Assign(uint32_t(1));
        input->GetVar("placeHolderText")->Assign(ChatPlaceholderText());
        input->GetFunction("CloseKeyboard")->Connect(&SendChatInput);
    }
    ClearEntityTouchPadding(field);
    SetEntityFont(field, 0, GetConsoleFontScale());

    // Sent to the back, so it draws beneath the parent's other children.
    parent->SendChildToBack(bar);
    if (Entity* grab = parent->FindEntityByName("ConsoleGrab"))
    {
        Vector2 pos = GetEntityPosition(grab);
        // The grab handle is moved down to at least the bar's height; a handle at y 10 with a
        // 40-high bar moves to 40, one at 60 stays.
        if (pos.y < h)
        {
            pos.y = h;
            SetEntityPosition(grab, pos);
        }
    }
    LayoutConsoleLog();
    return bar;
}

void CloseChatInput()
{
    Entity* bar = Find("ConsoleInputBG");
    if (!bar)
        return;
    // Renamed at once, so lookups of "ConsoleInputBG" fail during the wait before deletion and a
    // new bar can be built; OnHudCharTyped checks the new name to ignore Enter meanwhile.
    bar->SetName("ConsoleInputBGDelete");
    DeleteEntityLater(bar, 1, GetPreferredTiming());
    LayoutConsoleLog();
}

void SendChatInput(VariantList* list)
{
    // Only a list whose entry 0 holds a component carries the field; otherwise nothing is sent and
    // the bar stays open.
    EntityComponent* input = list ? list->Get(0).GetComponent() : nullptr;
    if (!input)
        return;
    Variant* textVar = input->GetVar("text");
    const std::string text = textVar->GetString();
    if (!text.empty())
    {
        textVar->Assign(std::string());
        ENetClient* client = ENetClientInstance();
        // Without a connected peer the line is still cleared, and nothing is sent.
        if (client && client->connected && client->GetPeer())
            SendTextPacket(NetMessageKind::ActionText, "action|input\n|text|" + text, client->GetPeer());
    }
    if (IsDesktopPlatform())
        CloseChatInput();
}

void OnHudCharTyped(VariantList* list)
{
    if (InputMessageType(list) != static_cast<int32_t>(MessageType::CharTyped))
        return;
    const uint32_t ch = InputUint32(list, 2);
    // Only printable ASCII and Enter go on; other codes, such as 9 for Tab, are dropped.
    if ((ch < 32 || ch > 126) && ch != kEnter)
        return;
    // Lowercase w, a, s and d never open or seed the bar.
    if (ch == 'w' || ch == 'a' || ch == 's' || ch == 'd')
        return;
    // Enter is ignored while a "GenericDialog" exists or a closing bar still awaits deletion.
    if (ch == kEnter && (Find("GenericDialog") || Find("ConsoleInputBGDelete")))
        return;
    // A bar is built only with a loaded world and no native focus; without a world, a bar already
    // present is still used.
    if (!GetNativeInputFocusEntity() && !Find("ConsoleInputBG") && HasLoadedWorld())
        CreateChatInput();
    Entity* field = Find("ConsoleInputBox");
    // While some field already has native focus the character goes there, and nothing here reopens
    // the keyboard.
    if (GetNativeInputFocusEntity() || !field)
        return;
    OpenTextInputKeyboard(field);
    // Enter opens an empty bar: a carriage return in the field would be sent by the next Enter.
    SetNativeKeyboardText(ch == kEnter ? std::string() : std::string(1, static_cast<char>(ch)));
}
