/*
 * Builds the HUD's MENU and CHAT image buttons and the gem counter "BuxEnt" under the game menu,
 * stacks them in the strip right of the console, and routes HUD button presses. AddHudButtons
 * creates the entities and then calls LayOutHudButtons, which can run again later because it finds
 * each entity by name and skips any that is gone. OnHudButton refuses every press while a
 * "GenericDialog" exists, then dispatches on the button's name to the chat bar, the pause menu,
 * item actions or the HUD slides.
 */
#include "source/gui/PauseMenu.h"
#include "source/gui/HudButtons.h"

#include <string>

#include "source/App.h"
#include "source/Server/PlayerItems.h"
#include "source/Component/GameLogicComponent.h"
#include "source/gui/ChatBar.h"
#include "source/gui/GemCounter.h"
#include "source/gui/HudLayout.h"
#include "source/gui/HudSlides.h"
#include "source/gui/MenuBlocks.h"
#include "source/gui/ScreenLayout.h"
#include "source/net/ENetClient.h"
#include "source/net/NetMessage.h"
#include "vantor/audio/AudioManager.h"
#include "vantor/core/BaseApp.h"
#include "vantor/core/Entity.h"
#include "vantor/core/Logging.h"
#include "vantor/core/Services.h"
#include "vantor/gui/EntityAccessors.h"
#include "vantor/gui/EntityFactories.h"
#include "vantor/gui/EntityLayout.h"
#include "vantor/gui/EntityUtils.h"
#include "vantor/platform/ScreenScaling.h"

namespace
{
const uint32_t kButtonFadeMs = 1200;
const uint32_t kCounterFadeMs = 600;

Entity* Find(const std::string& name)
{
    Entity* root = GetRootEntity();
    return root ? root->FindEntityByName(name) : nullptr;
}

void PlayRefusal()
{
    if (AudioManager* audio = AudioManagerInstance())
        audio->Play("audio/cant_place_tile.wav");
}

// "action|drop" or "action|info" for the active item, when the player owns it.
void SendItemAction(const std::string& action)
{
    // Example: active item 7 with "drop" sends "action|drop\n|itemID|7\n". An id of 0 or less, a
    // missing item store or an item not found plays the refusal sound and sends nothing. Without a
    // client the peer passed is null.
    GameLogicComponent* logic = GameLogicInstance();
    const int32_t id = logic ? logic->GetActiveItem() : 0;
    PlayerItems* items = PlayerItemsInstance();
    if (!items || id <= 0 || !items->FindItem(id))
    {
        PlayRefusal();
        return;
    }
    ENetClient* client = ENetClientInstance();
    SendTextPacket(NetMessageKind::ActionText,
                   "action|" + action + "\n|itemID|" + std::to_string(id) + "\n", client ? client->GetPeer() : nullptr);
}
}  // namespace

void AddHudButtons(Entity* gameMenu)
{
    Entity* menu = AddImageButton(gameMenu, "MENU", "interface/large/menu_button.qvtex", 0, 0);
    menu->GetFunction("OnInput")->Connect(&OnHudCharTyped);
    menu->GetFunction("OnButtonSelected")->Connect(&OnHudButton);
    ClearEntityTouchPadding(menu);
    FadeEntityIn(menu, true, kButtonFadeMs, 0, 1.0f, GetPreferredTiming());

    Entity* chat = AddImageButton(gameMenu, "CHAT", "interface/large/chat_button.qvtex", 0, 0);
    FadeEntityIn(chat, true, kButtonFadeMs, 0, 1.0f, GetPreferredTiming());
    chat->GetFunction("OnButtonSelected")->Connect(&OnHudButton);
    ClearEntityTouchPadding(chat);

    // The counter is laid out with the buttons before its render component is attached;
    // LayOutHudButtons finds it by name.
    Entity* bux = gameMenu->AddChild(new Entity("BuxEnt"));
    LayOutHudButtons(gameMenu);
    FadeEntityIn(bux, false, kCounterFadeMs, 0, 1.0f, GetPreferredTiming());
    bux->AttachComponent(new RenderBuxComponent());
}

void LayOutHudButtons(Entity* gameMenu)
{
    const float w = GetScreenWidthF();
    const float cw = GetHudLayout().consoleWidth;
    // Each button is placed by its picture's own size and then scaled to the room beside the console.
    const auto unscaledSize = [](Entity* button) {
        SetEntityScale(button, Vector2(1, 1));
        return GetEntitySize(button);
    };
    // CHAT's top follows MENU's unscaled picture height plus a gap. A 64-high MENU picture puts
    // CHAT at MapYFrom768(10) + 64 + MapYFrom768(20); without MENU, CHAT keeps the first row.
    float chatY = MapYFrom768(10);
    if (Entity* menu = gameMenu->FindEntityByName("MENU"))
    {
        const Vector2 size = unscaledSize(menu);
        PlaceEntity(menu, Vector2(cw + MapXFrom1024(10), MapYFrom768(10)));
        ScaleEntityToSize(menu, w - cw - 2 * MapXFrom1024(10), 1000, true, true);
        chatY += size.y + MapYFrom768(20);
    }
    float buxY = chatY;
    if (Entity* chat = gameMenu->FindEntityByName("CHAT"))
    {
        const Vector2 size = unscaledSize(chat);
        PlaceEntity(chat, Vector2(cw + MapXFrom1024(5), chatY));
        // CHAT is fitted into a square as wide as the strip less a mapped 5 on each side.
        const float side = w - cw - 2 * MapXFrom1024(5);
        ScaleEntityToSize(chat, side, side, true, true);
        buxY += size.y + MapYFrom768(20);
    }
    if (Entity* bux = gameMenu->FindEntityByName("BuxEnt"))
    {
        // Its right edge where the buttons' room ends; its left no further than CHAT's, beside the console.
        const float right = w - 2 * MapXFrom1024(5);
        PlaceEntity(bux, Vector2(right, buxY));
        bux->GetVar(kRoomWidthVar)->Assign(right - (cw + MapXFrom1024(5)));
    }
}

void OnHudButton(VariantList* list)
{
    Entity* button = ClickedEntity(list);
    if (!button)
        return;
    LogMenuClick(list);
    // While a dialog is open no HUD button acts, so none can open a menu or the chat over it.
    if (Find("GenericDialog"))
    {
        DebugLog("Ignoring dialog request");
        return;
    }
    const std::string& name = button->GetName();
    if (name == "CHAT")
    {
        // CHAT toggles: an open chat input, seen by its "ConsoleInputBG", is closed; otherwise one
        // is created.
        if (Find("ConsoleInputBG"))
            CloseChatInput();
        else
            CreateChatInput();
    }
    else if (name == "MENU")
    {
        if (Find("PauseMenu"))
        {
            DebugLog("Pause menu already active..");
            return;
        }
        // Until the pause menu exists the HUD stays: sliding it out with nothing to bring it back would lose it.
        if (CreatePauseMenu(Find("GUI")))
            SlideHudOut();
    }
    else if (name == "DROP")
    {
        SendItemAction("drop");
    }
    else if (name == "INFO")
    {
        SendItemAction("info");
    }
    else if (name == "STORE")
    {
        // The store has no screen in this client.
        PlayRefusal();
    }
    else if (name == "SHOP")
    {
        // SHOP only slides the HUD out; this handler has no case that slides it back.
        SlideHudOut();
    }
}
