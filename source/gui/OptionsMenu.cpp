/*
 * Builds the options screen inside a scrolling menu frame and reacts to its controls.
 * CreateOptionsMenu marks the menu with FromMainMenu; every layout pass rebuilds the content from
 * scratch: the sound buttons, two sliders and a wrapped grid of skin swatches. All clicks go to
 * OnOptionsButton, which climbs from the clicked entity to the entity holding FromMainMenu, then
 * handles Back, sound on or off, or a swatch. Settings live in save variables, while per-menu
 * state (FromMainMenu, changedSkin, closing) lives on the menu entity. Closing either opens the
 * main menu and leaves a sendSkinColor flag, or slides the HUD back and sends the colour at once.
 */
#include "source/gui/HudSlides.h"
#include "source/gui/OptionsMenu.h"

#include "source/App.h"
#include "source/Component/GameLogicComponent.h"
#include "source/gui/MainMenu.h"
#include "source/gui/MenuBlocks.h"
#include "source/gui/ScreenLayout.h"
#include "vantor/audio/AudioManager.h"
#include "vantor/core/BaseApp.h"
#include "vantor/core/Entity.h"
#include "vantor/core/MessageManager.h"
#include "vantor/core/Services.h"
#include "vantor/core/Variant.h"
#include "vantor/gui/Button2DComponent.h"
#include "vantor/gui/EntityAccessors.h"
#include "vantor/gui/EntityFactories.h"
#include "vantor/gui/EntityLayout.h"
#include "vantor/gui/EntityUtils.h"
#include "vantor/gui/SliderComponent.h"
#include "vantor/gui/TouchHandlerComponent.h"
#include "vantor/media/QVFont.h"
#include "vantor/media/ResourceManager.h"
#include "vantor/media/SurfaceAnim.h"
#include "vantor/platform/ScreenScaling.h"

// One swatch per entry, in this order; each swatch is named by its index as decimal text.
const uint32_t kSkinColors[kSkinColorCount] = {
    0x1E222DFF, 0x282E3CFF, 0x32394BFF, 0x3C455AFF, 0x465069FF, 0x505C78FF, 0x5A6787FF, 0x647296FF,
    0x6E7EA5FF, 0x788AB4FF, 0x8295C3FF, 0x8CA1D2FF, 0x96ACE1FF, 0xA0B8F0FF, 0xAAC3FFFF, 0xB4CEFFFF,
    0xBEDAFFFF, 0xC8E5FFFF, 0xDCF0FFFF, 0x2A8A41FF, 0x32CA57FF, 0xA3DDB1FF, 0xD27A3CFF, 0xEFCBB1FF,
    0x2B4BD7FF, 0x5032FFFF, 0x0B94FFFF, 0xC5C241FF, 0x000000FF, 0x808080FF, 0xFFFFFFFF, 0xFFFFFF96,
};

namespace
{
const char* kMenuName = "OptionsMenu";
const char* kMarkerName = "SkinSelected";
const char* kSliderKnob = "interface/slider_button.qvtex";
// Duration of the marker's shrink from double size down to its resting scale.
const uint32_t kMarkerShrinkMs = 500;
// Delay before music restarts after sound is turned on, when music is not disabled.
const uint32_t kMusicRestartMs = 200;

Variant* SaveVar(const std::string& key) { return AppInstance()->GetSaveVar(key); }

// Any value that is not a Uint32, an unset one included, is overwritten with 0 and stored before
// being read.
uint32_t SavedUint(const std::string& key)
{
    Variant* v = SaveVar(key);
    if (v->GetKind() != Variant::Kind::Uint32)
        v->Assign(uint32_t(0));
    return v->GetUint32();
}

// Same rule as SavedUint, with 0.0 for any value that is not a Float.
float SavedFloat(const std::string& key)
{
    Variant* v = SaveVar(key);
    if (v->GetKind() != Variant::Kind::Float)
        v->Assign(0.0f);
    return v->GetFloat();
}

float FontZeroLineHeight()
{
    QVFont* font = BaseAppInstance()->GetFont(0);
    // Gives 0 when font 0 is not loaded.
    return font ? font->GetLineHeight(1.0f) : 0.0f;
}

void PostSound(const char* file, uint32_t delayMs)
{
    MessageManagerInstance()->PostSystemText(MessageType::PlaySound, file, delayMs, TimingSystem::Game);
}

Entity* AddSlider(Entity* content, float y, const std::string& middle, const std::string& saveKey,
                  void (*handler)(float))
{
    // The knob, centred on the track's start less a quarter of its width, would reach past the content's left
    // edge at the lowest value: the track starts that much further in.
    SurfaceAnim* knob = BaseAppInstance()->GetResourceManager().GetCachedSurfaceAnim(kSliderKnob);
    // Example: a knob 64 wide on a screen not over 480 counts as 44.8, so the track starts 11.2
    // further in.
    const float knobWidth = knob ? float(knob->GetWidth()) * (IsScreenOver480() ? 1.0f : 0.7f) : 0.0f;
    SliderComponent* slider = AddSliderControl(content, MapXFrom480(5) + 0.25f * knobWidth, y, MapXFrom480(360),
                                               kSliderKnob, "Min", middle, "Max");
    if (!slider)
        return nullptr;
    Variant* progress = slider->GetVar("progress");
    // The saved value is assigned before the change signal is connected, so setting the start
    // position does not call handler.
    progress->Assign(SavedFloat(saveKey));
    progress->ChangeSignal().Connect([handler](Variant* v) { handler(v->GetFloat()); });
    // Returns the slider's parent entity, or null when the slider could not be made.
    return slider->GetParent();
}

void CloseOptions(Entity* menu)
{
    // Back runs once: a second click or Escape during the slide finds the menu closing.
    Variant* closing = menu->GetVarWithDefault("closing", Variant(uint32_t(0)));
    // The closing flag stays on the menu, so every later call returns here.
    if (closing->GetUint32() != 0)
        return;
    closing->Assign(uint32_t(1));
    SlideOutMenu(menu);
    const bool changedSkin = menu->GetVarWithDefault("changedSkin", Variant(uint32_t(0)))->GetUint32() != 0;
    // From the main menu the colour is not sent now; the saved sendSkinColor flag records that it
    // must be.
    if (menu->GetVarWithDefault("FromMainMenu", Variant(uint32_t(0)))->GetUint32() != 0)
    {
        if (changedSkin)
            SaveVar("sendSkinColor")->Assign(uint32_t(1));
        CreateMainMenu(menu->GetParent());
        return;
    }
    SlideHudIn();
    if (changedSkin)
    {
        if (GameLogicComponent* logic = GameLogicInstance())
            logic->SendSkinColor();
    }
}
}  // namespace

Entity* CreateOptionsMenu(Entity* parent, bool fromMainMenu)
{
    Entity* menu = CreateScrollingMenuFrame(parent, kMenuName, &OnOptionsButton);
    if (!menu)
        return nullptr;
    // Set before layout: OnOptionsButton finds this menu by the presence of this variable.
    menu->GetVar("FromMainMenu")->Assign(uint32_t(fromMainMenu ? 1 : 0));
    LayOutScreen(menu, &LayOutOptionsMenu);
    // Back reacts on press, not on release.
    SetButtonClickTrigger(menu->FindEntityByName("Back"),
                          static_cast<uint32_t>(Button2DComponent::ClickTrigger::OnPress));
    SlideInMenu(menu);
    return menu;
}

void LayOutOptionsMenu(Entity* menu)
{
    LayOutScrollingMenuFrame(menu);
    // Sizes, gaps and letters all follow the screen: the content is built again for it.
    FillOptionsContent(menu);
}

void FillOptionsContent(Entity* menu)
{
    Entity* content = menu ? menu->FindEntityByName("scroll_child") : nullptr;
    if (!content)
        return;
    // Deleting the children also drops the selection marker; it is recreated when MarkSelectedSkin
    // runs below.
    content->DeleteAllChildren();
    const float x = MapXFrom480(5);
    const float gap = MapYFrom320(20);

    Entity* title = AddTextLabel(content, "title", x, 0, "Options");
    SetEntityFont(title, 1, 1.0f);
    const float yA = GetEntitySize(title).y + gap;
    AddTextLabel(content, "", x, yA, "Audio:");
    Entity* on = AddTextButton(content, "sound_1", MapXFrom480(140), yA, "On", false);
    Entity* off = AddTextButton(content, "sound_0", MapXFrom480(140) + GetEntitySize(on).x + MapXFrom480(46), yA,
                                "Off", false);
    for (Entity* button : {on, off})
    {
        SetButtonSound(button, "");
        button->GetFunction("OnButtonSelected")->Connect(&OnOptionsButton);
    }
    // The index is 0 (sound_0) when soundDisabled is 1 and 1 (sound_1) otherwise.
    AddLightBar(content, "sound_", SavedUint("soundDisabled") == 1 ? 0 : 1, kSoundLightBarColor);

    // Each row's y adds up the previous row's height and gaps, so rows follow the screen's font
    // and scaling.
    const float yM = yA + FontZeroLineHeight() + ScaleForLargeScreen(26) + gap;
    AddSlider(content, yM, "Music volume", "music_vol", &OnMusicVolumeChanged);
    const float yD = yM + ScaleForLargeScreen(26) + 2 * gap;
    AddSlider(content, yD, "Graphic Detail", "graphic_detail", &OnGraphicDetailChanged);

    Entity* skinLabel = AddTextLabel(content, "", x, yD + gap, "Tap to set skin color:");
    float swatchX = x;
    float swatchY = GetEntityPosition(skinLabel).y + GetEntitySize(skinLabel).y + gap;
    int32_t counter = 0;
    std::string selected;
    for (uint32_t color : kSkinColors)
        AddSkinSwatch(content, color, &swatchX, &swatchY, &counter, &selected, x);
    if (!selected.empty())
        MarkSelectedSkin(selected);

    // The scroll range is recomputed for the rebuilt content, with the menu passed in a
    // VariantList.
    VariantList list{Variant(menu)};
    UpdateScrollBounds(&list);
}

Entity* AddSkinSwatch(Entity* parent, uint32_t color, float* x, float* y, int32_t* counter, std::string* selectedName,
                      float startX)
{
    // Example: a 1024-wide screen gives swatches 102.4 wide and 71.68 high.
    const float w = GetScreenWidthF() / 10;
    const float h = 0.7f * w;
    const std::string name = std::to_string((*counter)++);
    const float gap = MapXFrom480(16);

    Entity* swatch = AddRectEntity(parent, *x, *y, w, h, color, 0);
    swatch->SetName(name);
    if (EntityComponent* rect = swatch->FindComponentByName("RectRender"))
    {
        rect->GetVar("bmpBorderFileName")->Assign(std::string("game/gui_box_white.qvtex"));
        rect->GetVar("borderColor")->Assign(color);
    }
    swatch->GetVar("skinColor")->Assign(color);
    ClearEntityTouchPadding(swatch);
    swatch->AttachComponent(new TouchHandlerComponent());
    swatch->AttachComponent(new Button2DComponent());
    // OnOptionsButton recognises a swatch by its skinColor variable, not by its name.
    swatch->GetFunction("OnButtonSelected")->Connect(&OnOptionsButton);

    *x += w + gap;
    // Wraps once the room left after x is less than one swatch plus its gap; the next row starts
    // at startX, one gap below.
    if (GetScreenWidthF() - (w + gap) < *x)
    {
        *x = startX;
        *y += gap + h;
    }
    if (SavedUint("skinColor") == color)
        *selectedName = name;
    return swatch;
}

void MarkSelectedSkin(const std::string& name)
{
    // The menu is found from the entity root by name, so this works from a click as well as from
    // FillOptionsContent.
    Entity* menu = BaseAppInstance()->GetEntityRoot()->FindEntityByName(kMenuName);
    Entity* content = menu ? menu->FindEntityByName("scroll_child") : nullptr;
    if (!content)
        return;
    Entity* swatch = nullptr;
    for (Entity* child : content->GetChildren())
    {
        if (child->GetName() == name)
            swatch = child;
    }
    if (!swatch)
        return;
    Entity* marker = content->FindEntityByName(kMarkerName);
    if (!marker)
    {
        marker = AddImageEntity(content, kMarkerName, "interface/large/skin_selected_marker.qvtex",
                                0.5f * GetScreenWidthF(), 0);
        SetEntityAlignment(marker, 1);
    }
    const Vector2 size = GetEntitySize(swatch);
    const Vector2 centre = GetEntityPosition(swatch) + size * 0.5f;
    Vector2 scale(1, 1);
    const int32_t w = GetScreenWidth();
    const int32_t h = GetScreenHeight();
    // On 1024 x 768 in either orientation the marker keeps scale (1, 1); on other screens it is
    // sized to 105% of the swatch, and that scale is used as the resting scale.
    if (!((w == 1024 && h == 768) || (w == 768 && h == 1024)))
    {
        marker->GetVar("scale2d")->Assign(Vector2(1, 1));
        ScaleEntityToSize(marker, 1.05f * size.x, 1.05f * size.y, false, false);
        scale = GetEntityScale(marker);
    }
    // Starts at twice the resting scale and shrinks to it over kMarkerShrinkMs with smooth-step
    // easing, centred on the swatch.
    ScaleEntityTo(marker, 2 * scale.x, 2 * scale.y, scale, kMarkerShrinkMs, 0, Variant::Interpolation::SmoothStep);
    SetEntityPosition(marker, centre);
}

void OnOptionsButton(VariantList* list)
{
    Entity* button = ClickedEntity(list);
    // The button's own menu: another one may be sliding out or in at the same time.
    Entity* menu = button;
    // A null clicked entity skips the climb and returns below.
    while (menu && !menu->GetVariantDB()->FindVariable("FromMainMenu"))
        menu = menu->GetParent();
    if (!button || !menu)
        return;
    LogMenuClick(list);
    const std::string name = button->GetName();
    AudioManager* audio = AudioManagerInstance();
    if (name == "Back")
    {
        CloseOptions(menu);
    }
    else if (name == "sound_1")
    {
        SaveVar("soundDisabled")->Assign(uint32_t(0));
        if (audio)
            audio->EnableSounds(true);
        PostSound("audio/sound_on.wav", 0);
        // Music is queued only when musicDisabled is 0, after kMusicRestartMs on the game clock.
        if (SavedUint("musicDisabled") == 0)
            MessageManagerInstance()->PostSystemText(MessageType::PlayMusic, "audio/mp3/suspended.mp3",
                                                     kMusicRestartMs, TimingSystem::Game);
    }
    else if (name == "sound_0")
    {
        // The off sound starts while effects are still on; they go off a moment later.
        PostSound("audio/sound_off.wav", 0);
        SaveVar("soundDisabled")->Assign(uint32_t(1));
        if (audio)
            audio->StopMusic();
        // Effects are switched off by a message 1 ms later on the system clock, after the off
        // sound has been posted.
        MessageManagerInstance()->PostSystemVariant(MessageType::SetSoundEnabled, Variant(uint32_t(0)), 1,
                                                    TimingSystem::System);
    }
    else if (Variant* color = button->GetVariantDB()->FindVariable("skinColor"))
    {
        MarkSelectedSkin(name);
        SaveVar("skinColor")->Assign(color->GetUint32());
        // Marks this menu so that CloseOptions sends or flags the new colour.
        menu->GetVar("changedSkin")->Assign(uint32_t(1));
    }
}

void OnMusicVolumeChanged(float value)
{
    // Called for each change of the slider's progress: stores the value, then applies it when an
    // audio manager exists.
    SaveVar("music_vol")->Assign(value);
    if (AudioManager* audio = AudioManagerInstance())
        audio->SetMusicVolume(value);
}

void OnGraphicDetailChanged(float value)
{
    // Stores the value, then hands it to the app.
    SaveVar("graphic_detail")->Assign(value);
    AppInstance()->SetGraphicDetail(value);
}
