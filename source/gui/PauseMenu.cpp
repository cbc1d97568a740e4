/*
 * Builds and runs the in-world pause menu: a full-screen dim entity "PauseMenu" that holds the
 * button column "PauseMenuSub", which fades in while the dim appears at once. LayOutScreen places
 * the column and its box now and again on each screen size change. Every button click goes to
 * OnPauseMenuButton, which marks the menu "closing", gives up the back key and removes its touch
 * handler before acting. Quit goes through ExitWorld, which saves the world name and then either
 * drops to the logon menu or opens world select and tells the server. Opening the menu also logs
 * the connection's traffic totals.
 */
#include "source/Server/World.h"
#include "source/Component/GameWorld.h"
#include "source/gui/HudSlides.h"
#include "source/gui/PauseMenu.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "source/App.h"
#include "source/Component/GameLogicComponent.h"
#include "source/gui/BackKey.h"
#include "source/gui/ConsoleWindow.h"
#include "source/gui/MenuBlocks.h"
#include "source/gui/MenuLayout.h"
#include "source/gui/OptionsMenu.h"
#include "source/gui/ScreenLayout.h"
#include "source/gui/WorldSelectMenu.h"
#include "source/net/ConnectFlow.h"
#include "source/net/CountingCompressor.h"
#include "source/net/ENetClient.h"
#include "source/net/NetMessage.h"
#include "vantor/core/BaseApp.h"
#include "vantor/core/Entity.h"
#include "vantor/core/Logging.h"
#include "vantor/core/Services.h"
#include "vantor/core/Variant.h"
#include "vantor/gui/Button2DComponent.h"
#include "vantor/gui/EntityAccessors.h"
#include "vantor/gui/EntityFactories.h"
#include "vantor/gui/EntityLayout.h"
#include "vantor/gui/EntityUtils.h"
#include "vantor/gui/TouchHandlerArcadeComponent.h"
#include "vantor/platform/DrawMath.h"
#include "vantor/platform/ScreenScaling.h"

namespace
{
const char* kMenuName = "PauseMenu";
const uint32_t kFadeInMs = 499;

Entity* Root() { return BaseAppInstance()->GetEntityRoot(); }

ENetPeer* ServerPeer()
{
    ENetClient* client = ENetClientInstance();
    return client ? client->GetPeer() : nullptr;
}

// Guards the division: with nothing unpacked yet the ratio is 0.0, and packed 500 over unpacked
// 2000 gives 0.25.
double Ratio(uint32_t packed, uint32_t unpacked) { return unpacked == 0 ? 0.0 : double(packed) / double(unpacked); }

// Each button starts at (0, 0); PlacePauseButtons gives it its real place. It reacts on press, not
// on release, and every one reports to OnPauseMenuButton.
Entity* AddPauseButton(Entity* sub, const char* name, const char* text)
{
    Entity* button = AddTextButton(sub, name, 0, 0, text, false);
    SetEntityAlignment(button, 1);
    ClearEntityTouchPadding(button);
    SetButtonClickTrigger(button, static_cast<uint32_t>(Button2DComponent::ClickTrigger::OnPress));
    SetEntityShadowColor(button, kButtonShadowColor);
    button->GetFunction("OnButtonSelected")->Connect(&OnPauseMenuButton);
    return button;
}

// Only children carrying "Button2D" count, in the order they were added, so the box under sub is
// left out of both the placing and the bounds.
std::vector<Entity*> PauseButtons(Entity* sub)
{
    std::vector<Entity*> buttons;
    for (Entity* child : sub->GetChildren())
    {
        if (child->FindComponentByName("Button2D"))
            buttons.push_back(child);
    }
    return buttons;
}

// The column at the screen's centre, one row each.
void PlacePauseButtons(Entity* sub)
{
    const float scale = FitFontScaleToScreenLines(1, 1.0f, 10.6f);
    // The first row starts at 130 in 768-high coordinates and each next row is 50 lower in
    // 320-high coordinates, so the column grows down by the number of buttons (four or five).
    float y = MapYFrom768(130);
    for (Entity* button : PauseButtons(sub))
    {
        SetEntityFont(button, 1, scale);
        PlaceEntity(button, Vector2(0.5f * GetScreenWidthF(), y));
        y += MapYFrom320(50);
    }
}

// Buttons are disabled first so nothing else can be clicked during the fade. The fade ends one
// millisecond before "OnDelete" is called at kMenuLeaveMs, so the menu is fully faded when it
// goes.
void ExitWorld(Entity* pm)
{
    DisableEntityButtons(pm, true);
    FadeEntityOut(pm, true, kMenuLeaveMs - 1, 0, GetPreferredTiming());
    MessageManagerInstance()->CallEntityFunctionLater(pm, kMenuLeaveMs, "OnDelete", nullptr, GetPreferredTiming());
    App* app = AppInstance();
    GameLogicComponent* logic = GameLogicInstance();
    if (logic && logic->HasWorld())
    {
        // A world object without a name, or no world object at all, leaves "lastworld" as it was.
        const std::string world = logic->GetWorld() ? logic->GetWorld()->GetWorld().GetName() : std::string();
        if (!world.empty())
            app->GetSaveVar("lastworld")->Assign(world);
    }
    // With the connection down a world select could do nothing: the player leaves the connection too, back to the
    // logon menu, and the retry waiting for it must not take them back.
    ENetClient* client = ENetClientInstance();
    if (!client || !client->connected)
    {
        ReturnToLogonMenu("the player left the world with the connection down");
        return;
    }
    // The world is reset and the touch handler removed before world select is built under "GUI";
    // the quit text goes to the server last.
    if (logic)
    {
        logic->ResetWorld(false);
        logic->RemoveTouchHandler();
    }
    CreateWorldSelectMenu(Root()->FindEntityByName("GUI"), "");
    SendTextPacket(NetMessageKind::ControlText, "action|quit_to_exit", ServerPeer());
}
}  // namespace

// Returns the column "PauseMenuSub", not "PauseMenu"; a null parent builds nothing and returns
// null.
Entity* CreatePauseMenu(Entity* parent)
{
    if (!parent)
        return nullptr;
    Entity* pm = AddRectEntity(parent, 0, 0, 0, 0, kPauseMenuDimColor, 0);
    pm->SetName(kMenuName);
    pm->AttachComponent(new TouchHandlerArcadeComponent());
    CoverConsole(pm);
    Entity* sub = pm->AddChild(new Entity("PauseMenuSub"));
    // The column starts transparent and FadeEntityIn below brings it to 1.0 over kFadeInMs.
    sub->GetVar("alpha")->Assign(0.0f);

    GameLogicComponent* logic = GameLogicInstance();
    const bool hasAccount = logic && logic->HasAccount();
    AddPauseButton(sub, "Quit", "Exit World");
    AddPauseButton(sub, "Respawn", "Respawn");
    AddPauseButton(sub, "Options", "Options");
    // The account button exists only without an account, and it sits between Options and Back.
    if (!hasAccount)
        AddPauseButton(sub, "quillID", "Get QuillID (`#It's free!``)");
    // The back key presses this Back button, which falls through in OnPauseMenuButton to a plain
    // close that slides the HUD in.
    TakeBackKeyWithButton(pm, AddPauseButton(sub, "Back", "Back"));
    PlacePauseButtons(sub);

    // LayOutPauseMenu later finds the box as "BGRectPauseMenuSub" and refits it round the buttons.
    AddMenuBoxAround(sub, kPauseMenuBoxColor, kMenuBoxColor, MapXFrom1024(40), false);
    LayOutScreen(pm, &LayOutPauseMenu);
    FadeEntityIn(sub, true, kFadeInMs, 0, 1.0f, GetPreferredTiming());
    LogTrafficTotals();
    return sub;
}

// The dim spans the whole screen. The bounds are the union of the button rects, each taken from
// its position less its alignment offset. For example, (400,120)-(600,160) and (420,170)-(580,210)
// give (400,120)-(600,210). With no buttons the bounds keep Rect's default value.
void LayOutPauseMenu(Entity* pm)
{
    SetEntitySize(pm, GetScreenSizeF());
    Entity* sub = pm->FindEntityByName("PauseMenuSub");
    if (!sub)
        return;
    PlacePauseButtons(sub);
    // The box round the column, by the buttons alone.
    Rect bounds;
    bool first = true;
    for (Entity* button : PauseButtons(sub))
    {
        const Vector2 size = GetEntitySize(button);
        const Rect r(GetEntityPosition(button) - ComputeAlignmentOffset(size, int32_t(GetEntityAlignment(button))),
                     size);
        bounds = first ? r : Rect(std::min(bounds.left, r.left), std::min(bounds.top, r.top),
                                  std::max(bounds.right, r.right), std::max(bounds.bottom, r.bottom));
        first = false;
    }
    if (Entity* box = sub->FindEntityByName("BGRectPauseMenuSub"))
    {
        const Rect r = ComputeMenuBoxAroundRect(bounds, int32_t(GetEntityAlignment(sub)), MapXFrom1024(40));
        PlaceEntity(box, Vector2(r.left, r.top));
        SizeEntity(box, Vector2(r.Width(), r.Height()));
    }
}

// The kb figure is packed shifted right by 10, so 5000 bytes reads as 4 kb. A line longer than the
// 160-byte buffer is cut short by snprintf.
std::string TrafficLine(const char* direction, uint32_t packed, uint32_t unpacked)
{
    char line[160];
    snprintf(line, sizeof(line), "Total bytes %s: %u (%u kb) (unpacked is %u)  Compression ratio: %.2f", direction,
             packed, packed >> 10, unpacked, Ratio(packed, unpacked));
    return line;
}

void LogTrafficTotals()
{
    DebugLog("%s", TrafficLine("received", GetPackedBytesReceived(), GetUnpackedBytesReceived()).c_str());
    DebugLog("%s", TrafficLine("sent", GetPackedBytesSent(), GetUnpackedBytesSent()).c_str());
}

// Only clicks on buttons while "PauseMenu" exists are handled. "closing" is set before any action,
// so only the first click acts.
void OnPauseMenuButton(VariantList* list)
{
    Entity* button = ClickedEntity(list);
    Entity* pm = Root()->FindEntityByName(kMenuName);
    if (!button || !pm)
        return;
    const std::string name = button->GetName();
    DebugLog("Clicked %s entity", name.c_str());
    // A click that was on its way while the menu began to fade.
    if (pm->GetVarWithDefault("closing", Variant(uint32_t(0)))->GetUint32() != 0)
        return;
    pm->GetVar("closing")->Assign(uint32_t(1));
    GiveUpBackKey(pm);
    // While it fades, the HUD coming back under it takes the clicks.
    pm->DeleteComponentByName("TouchHandlerArcade");
    if (name == "Quit")
    {
        ExitWorld(pm);
        return;
    }
    // Respawn and account requests only send text to the server; they then close the menu like
    // Back does.
    if (name == "Respawn")
        SendTextPacket(NetMessageKind::ActionText, "action|respawn\n", ServerPeer());
    else if (name == "quillID")
        SendTextPacket(NetMessageKind::ActionText, "action|quillid\n", ServerPeer());
    else if (name == "Options")
    {
        // The options menu brings the HUD back when it closes.
        CreateOptionsMenu(pm->GetParent(), false);
        // Returns before SlideHudIn, unlike the plain close at the end.
        FadeAndDeleteMenu(pm);
        return;
    }
    FadeAndDeleteMenu(pm);
    SlideHudIn();
}

bool IsPauseMenuClosed() { return Root()->FindEntityByName(kMenuName) == nullptr; }

// A null root or no open menu does nothing.
void ClosePauseMenu(Entity* root)
{
    Entity* pm = root ? root->FindEntityByName(kMenuName) : nullptr;
    // One already closing (Exit World) fades out by itself.
    if (pm && pm->GetVarWithDefault("closing", Variant(uint32_t(0)))->GetUint32() == 0)
        pm->MarkForDeletion();
}
