#include "source/gui/MainMenu.h"

#include "source/App.h"
#include "source/gui/AboutMenu.h"
#include "source/gui/BackKey.h"
#include "source/gui/MapBGComponent.h"
#include "source/gui/MenuBlocks.h"
#include "source/gui/MenuLayout.h"
#include "source/gui/OnlineMenu.h"
#include "source/gui/OptionsMenu.h"
#include "source/gui/ScreenLayout.h"
#include "vantor/audio/AudioManager.h"
#include "vantor/core/BaseApp.h"
#include "vantor/core/Entity.h"
#include "vantor/core/MessageManager.h"
#include "vantor/core/Services.h"
#include "vantor/gui/Button2DComponent.h"
#include "vantor/gui/EntityAccessors.h"
#include "vantor/gui/EntityFactories.h"
#include "vantor/gui/EntityLayout.h"
#include "vantor/gui/EntityUtils.h"
#include "vantor/media/QVFont.h"
#include "vantor/media/ResourceManager.h"
#include "vantor/media/Surface.h"
#include "vantor/platform/DrawMath.h"
#include "vantor/platform/ScreenScaling.h"

namespace
{
const char* const kButtonNames[] = {"Online", "Options", "About"};
const char* const kLogoFile = "interface/large/game_title.qvtex";

// The logo is the largest image of the title screen and no other screen shows it, so its texture goes with the
// title screen; the image stays cached, and a title screen that draws it again has the file read once more.
void ReleaseLogoTexture(Entity*)
{
    if (ResourceEntry* logo = GetResourceManager()->FindResource(kLogoFile))
        logo->surface->ReleaseTexture();
}

float ButtonLineHeight(uint32_t font, float scale)
{
    QVFont* f = BaseAppInstance()->GetFont(static_cast<int32_t>(font));
    return f ? f->GetLineHeight(scale) : 0.0f;
}

// The font of the buttons and the distance from one button to the next.
float ChooseButtonFont(uint32_t& font, float& scale)
{
    ChooseFontForScreenLines(font, scale, 9.0f);
    return ButtonLineHeight(font, scale) + MapYFrom768(15);
}

Vector2 FirstButtonPosition() { return Vector2(MapXFrom1024(512), MapYFrom768(420)); }

// A button takes a click anywhere on its box: the box is what the player sees of it while its text is still
// fading in. Both resting, the text at pos (a slide may have them elsewhere this frame, by the same way).
void PadTouchToBox(Entity* button, const Vector2& pos, float scale)
{
    QVFont* font = BaseAppInstance()->GetFont(1);
    const Vector2 size = GetEntitySize(button);
    const int32_t alignment = static_cast<int32_t>(GetEntityAlignment(button));
    const Rect box = ComputeMenuBoxRect(pos, size, alignment, font ? font->GetLineHeight(scale) : 0.0f,
                                        MapXFrom1024(5));
    const Vector2 corner = pos - ComputeAlignmentOffset(size, alignment);
    SetEntityTouchPadding(button, corner.x - box.left, corner.y - box.top, box.right - (corner.x + size.x),
                          box.bottom - (corner.y + size.y));
}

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

    const Vector2 first = FirstButtonPosition();
    float x = first.x;
    float y = first.y;
    AddMainMenuButton(menu, &x, &y, "Online", "Play Online", 0);
    AddMainMenuButton(menu, &x, &y, "Options", "Options", 1);
    AddMainMenuButton(menu, &x, &y, "About", "About", 2);

    Entity* logo = AddImageEntity(menu, "MainLogo", kLogoFile, 0.5f * GetScreenWidthF(), MapYFrom768(20));
    if (logo)
    {
        logo->GetDestroyedSignal().Connect(&ReleaseLogoTexture);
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

    LayOutScreen(menu, &LayOutMainMenu);
    if (slideIn)
        SlideInMenu(menu);
    return menu;
}

void LayOutMainMenu(Entity* menu)
{
    uint32_t font = 0;
    float scale = 1.0f;
    const float step = ChooseButtonFont(font, scale);
    Vector2 at = FirstButtonPosition();
    for (const char* name : kButtonNames)
    {
        Entity* button = menu->FindEntityByName(name);
        PlaceBoxedText(button, at, font, scale, MapXFrom1024(5), nullptr);
        if (button)
            PadTouchToBox(button, at, scale);
        at.y += step;
    }
    if (Entity* logo = menu->FindEntityByName("MainLogo"))
    {
        PlaceEntity(logo, Vector2(0.5f * GetScreenWidthF(), MapYFrom768(20)));
        ScaleEntityToSize(logo, 0.7f * GetScreenWidthF(), 0.4f * GetScreenHeightF(), true, false);
    }
}

void AddMainMenuButton(Entity* menu, float* x, float* y, const char* name, const char* text, int index)
{
    uint32_t font = 0;
    float scale = 1.0f;
    const float step = ChooseButtonFont(font, scale);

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
    PadTouchToBox(button, GetEntityPosition(button), scale);
    // Pressed, not released: a release comes a moment later, when the sliding button has moved on from under the
    // pointer.
    SetButtonClickTrigger(button, static_cast<uint32_t>(Button2DComponent::ClickTrigger::OnPress));

    // The box slides in from the left with the text on it (the text fades in on the way): the button is taken
    // where it is drawn in every frame.
    const uint32_t textDelay = 400 + 300 * static_cast<uint32_t>(index);
    const uint32_t slideDelay = 100 + 300 * static_cast<uint32_t>(index);
    FadeEntityIn(button, true, 400, textDelay, 1.0f, GetPreferredTiming());
    MoveEntityInFromOffset(button, -GetScreenWidthF(), 0, 500, Variant::Interpolation::SmoothStep, slideDelay);
    if (box)
        MoveEntityInFromOffset(box, -GetScreenWidthF(), 0, 500, Variant::Interpolation::SmoothStep, slideDelay);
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
