#include "source/gui/MainMenu.h"

#include "source/App.h"
#include "source/gui/AboutMenu.h"
#include "source/gui/BackKey.h"
#include "source/gui/MapBGComponent.h"
#include "source/gui/MenuBlocks.h"
#include "source/gui/MenuLayout.h"
#include "source/gui/OnlineMenu.h"
#include "source/gui/OptionsMenu.h"
#include "vantor/audio/AudioManager.h"
#include "vantor/core/BaseApp.h"
#include "vantor/core/Entity.h"
#include "vantor/core/MessageManager.h"
#include "vantor/core/Services.h"
#include "vantor/gui/EntityAccessors.h"
#include "vantor/gui/EntityFactories.h"
#include "vantor/gui/EntityLayout.h"
#include "vantor/gui/EntityUtils.h"
#include "vantor/media/QVFont.h"
#include "vantor/platform/ScreenScaling.h"

namespace
{
void StartLogoBob(VariantList* list)
{
    if (Entity* logo = list ? list->Get(0).GetEntity() : nullptr)
        StartEntityBob(logo, MapYFrom768(3), 0, 1000);
}
}  // namespace

Entity* CreateMainMenu(Entity* parent, bool slideIn)
{
    AudioManagerInstance()->Play("audio/mp3/suspended.mp3", true, true, true, false);

    Entity* menu = parent->AddChild(new Entity("MainMenu"));
    AttachMapBackground(menu);

    float x = MapXFrom1024(512);
    float y = MapYFrom768(420);
    AddMainMenuButton(menu, &x, &y, "Online", "Play Online", 0);
    AddMainMenuButton(menu, &x, &y, "Options", "Options", 1);
    AddMainMenuButton(menu, &x, &y, "About", "About", 2);

    Entity* logo =
        AddImageEntity(menu, "MainLogo", "interface/large/game_title.qvtex", 0.5f * GetScreenWidthF(), MapYFrom768(20));
    if (logo)
    {
        SetEntityAlignment(logo, static_cast<uint32_t>(Alignment::TopCenter));
        ScaleEntityToSize(logo, 0.7f * GetScreenWidthF(), 0.4f * GetScreenHeightF(), true, false);
        MoveEntityInFromOffset(logo, 0, -(GetEntitySize(logo).y + MapYFrom768(20)), 1000,
                               Variant::Interpolation::EaseOut, 500);
        logo->GetFunction("StartBob")->Connect(&StartLogoBob);
        VariantList bobArgs{Variant(logo)};
        MessageManagerInstance()->CallEntityFunctionLater(logo, 1700, "StartBob", &bobArgs, GetPreferredTiming());
    }

    // Escape on the title screen ends the program.
    TakeBackKey(menu, [] { AppInstance()->RequestExit(nullptr); });

    if (slideIn)
        SlideInMenu(menu);
    return menu;
}

void AddMainMenuButton(Entity* menu, float* x, float* y, const char* name, const char* text, int index)
{
    uint32_t font = 0;
    float scale = 1.0f;
    ChooseFontForScreenLines(font, scale, 9.0f);
    QVFont* f = BaseAppInstance()->GetFont(static_cast<int32_t>(font));
    const float step = (f ? f->GetLineHeight(scale) : 0.0f) + MapYFrom768(15);

    Entity* button = AddTextButton(menu, name, *x, *y, text, false);
    *y += step;
    if (!button)
        return;
    button->GetFunction("OnButtonSelected")->Connect(&OnMainMenuButton);
    SetEntityShadowColor(button, kButtonShadowColor);
    SetEntityFont(button, font, scale);
    ClearEntityTouchPadding(button);
    SetEntityAlignment(button, static_cast<uint32_t>(Alignment::TopCenter));
    Entity* box = AddMenuBox(button, kMainMenuBoxColor, kMainMenuBoxColor, MapXFrom1024(5), true, scale);

    const uint32_t textDelay = 400 + 300 * static_cast<uint32_t>(index);
    FadeEntityIn(button, true, 400, textDelay, 1.0f, GetPreferredTiming());
    if (box)
        MoveEntityInFromOffset(box, -GetScreenWidthF(), 0, 500, Variant::Interpolation::SmoothStep,
                               100 + 300 * static_cast<uint32_t>(index));
    MessageManagerInstance()->PostSystemText(MessageType::PlaySound, "audio/tile_created.wav", textDelay,
                                             TimingSystem::Game);
}

void OnMainMenuButton(VariantList* list)
{
    Entity* button = ClickedEntity(list);
    Entity* menu = button ? button->GetParent() : nullptr;
    if (!menu)
        return;
    LogMenuClick(list);
    const std::string name = button->GetName();
    if (name != "Online" && name != "About" && name != "Options")
        return;
    menu->DeleteComponentByName("FocusInput");
    SlideOutMenu(menu);
    Entity* parent = menu->GetParent();
    if (name == "Online")
        CreateOnlineMenu(parent);
    else if (name == "About")
        CreateAboutMenu(parent);
    else
        CreateOptionsMenu(parent, true);
}
