#include "source/gui/GenericDialog.h"
#include "source/gui/HudSlides.h"
#include "source/gui/GameMenu.h"

#include "source/App.h"
#include "source/Component/GameLogicComponent.h"
#include "source/gui/BackKey.h"
#include "source/gui/ChatBar.h"
#include "source/gui/ConsoleWindow.h"
#include "source/gui/HudLayout.h"
#include "source/gui/HudButtons.h"
#include "source/gui/MenuBlocks.h"
#include "source/gui/PauseMenu.h"
#include "source/gui/ToolBar.h"
#include "source/gui/TouchControls.h"
#include "vantor/core/BaseApp.h"
#include "vantor/core/Entity.h"
#include "vantor/core/Logging.h"
#include "vantor/platform/ScreenScaling.h"

Entity* CreateGameMenu(Entity* parent)
{
    if (!parent)
        return nullptr;
    KillGameMenu(true);
    if (GameLogicComponent* logic = GameLogicInstance())
        logic->AddTouchHandlers();
    Entity* menu = parent->AddChild(new Entity("GameMenu"));
    CreateChatInput();
    DebugLog("Game menu created");
    // Under every in-world screen, so it answers Escape only when none of them does.
    TakeBackKey(menu, [] { OnGameMenuBack(nullptr); });
    CreateToolBar(menu);
    CreateTouchControls(menu);
    AddHudButtons(menu);
    menu->GetFunction("OnScreenSizeChanged")->Connect([menu](VariantList*) { LayOutGameMenu(menu); });
    return menu;
}

void LayOutGameMenu(Entity* menu)
{
    HudLayout& layout = GetHudLayout();
    const HudLayout before = layout;
    ComputeToolBarLayout(layout, GetScreenWidth(), GetScreenHeight(), EstimateScreenPPI(), IsScreenOver480(),
                         IsTabletScreen());
    // The console window is laid out after the HUD; the buttons beside it need its new width now.
    layout.consoleWidth = ConsoleWindowSize().x;
    LayOutToolBar(before);
    LayOutTouchControlsForScreen();
    LayOutHudButtons(menu);
    // Their room above the tool bar, beside the buttons' new places.
    LayoutTouchControls();
}

void KillGameMenu(bool keepHud)
{
    if (IsAppInstanceAlive())
        CloseGenericDialog(nullptr, true);
    Entity* root = GetRootEntity();
    if (!keepHud && root)
    {
        for (const char* name : {"ConsoleInputBG", "GameMenu", "ToolSelectMenu"})
            root->MarkChildrenForDeletionByName(name, true);
        // A pause menu left open when the world goes (a lost connection, the server's world select) has no world.
        ClosePauseMenu(root);
    }
    DebugLog("Game menu killed");
}

void OnGameMenuBack(VariantList*)
{
    if (Entity* focused = GetNativeInputFocusEntity())
    {
        if (EntityComponent* input = focused->FindComponentByName("InputTextRender"))
        {
            (*input->GetFunction("CloseKeyboard"))(nullptr);
            return;
        }
    }
    Entity* root = GetRootEntity();
    if (root && root->FindEntityByName("GenericDialog"))
    {
        CloseGenericDialog(nullptr, true);
        return;
    }
    // A pop-up, dialog, options or pause menu that is still leaving: Escape meant it, not the program.
    Entity* hud = root ? root->FindEntityByName("GameMenu") : nullptr;
    if (OtherBackKeyScreenShows(hud))
        return;
    if (App* app = AppInstance())
        app->RequestExit(nullptr);
}
