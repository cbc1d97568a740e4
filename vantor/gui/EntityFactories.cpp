/*
 * Builds GUI entities by attaching components to new entities and seeding their variables, mostly
 * through NewChild so each one joins its parent when a parent is given. Composite controls reuse
 * the simpler factories: image buttons build on images, the slider stacks a track, three labels
 * and a knob, and the check box is an image button with a text label as its child. The check box
 * and light bar also connect handlers to "OnButtonSelected", and those handlers reach their target
 * through the clicked entity passed at slot 1 of the VariantList.
 */
#include "vantor/gui/EntityFactories.h"

#include "vantor/core/BaseApp.h"
#include "vantor/core/Entity.h"
#include "vantor/core/Logging.h"
#include "vantor/core/Services.h"
#include "vantor/core/Variant.h"
#include "vantor/gui/Button2DComponent.h"
#include "vantor/gui/EntityAccessors.h"
#include "vantor/gui/EntityLayout.h"
#include "vantor/gui/EntityUtils.h"
#include "vantor/gui/InputTextRenderComponent.h"
#include "vantor/gui/OverlayRenderComponent.h"
#include "vantor/gui/RectRenderComponent.h"
#include "vantor/gui/SelectButtonWithCustomInputComponent.h"
#include "vantor/gui/SliderComponent.h"
#include "vantor/gui/TextBoxRenderComponent.h"
#include "vantor/gui/TextRenderComponent.h"
#include "vantor/gui/TouchHandlerComponent.h"
#include "vantor/gui/UnderlineRenderComponent.h"
#include "vantor/media/QVFont.h"
#include "vantor/media/ResourceManager.h"
#include "vantor/media/SurfaceAnim.h"
#include "vantor/platform/PlatformState.h"
#include "vantor/platform/ScreenScaling.h"

namespace
{

const char* const kCheckboxFile = "interface/checkbox.qvtex";
const char* const kOverlayName = "black_overlay";
const uint32_t kOpaqueBlack = 0x000000FF;
const uint32_t kWhite = 0xFFFFFFFF;
// Bar placement around a button: a button at (100, 50) sized (80, 30) gets a bar at (96, 48) sized
// (88, 34), 4 pixels wider and 2 pixels taller on each side.
const Vector2 kLightBarInset(-4, -2);
const Vector2 kLightBarGrowth(8, 4);
const uint32_t kLightBarSlideMs = 300;

// A null parent leaves the new entity unattached to any tree.
Entity* NewChild(Entity* parent, const std::string& name)
{
    Entity* e = new Entity(name);
    if (parent)
        parent->AddChild(e);
    return e;
}

// Returns 0 when the app has no font 0, and every size derived from it then shrinks to its
// constant part.
float Font0LineHeight()
{
    QVFont* font = BaseAppInstance()->GetFont(0);
    return font ? font->GetLineHeight(1.0f) : 0.0f;
}

// A click on one of the light bar's buttons slides the bar under it.
void SlideLightBar(VariantList* list)
{
    Entity* button = list ? list->Get(1).GetEntity() : nullptr;
    if (!button || !button->GetParent())
        return;
    const std::string& name = button->GetName();
    // The bar name is the button name up to its last underscore plus "_lightbar": "tab_2" gives
    // "tab_lightbar", the same name AddLightBar builds from the base "tab_". A name with no
    // underscore is used whole.
    const size_t cut = name.rfind('_');
    const std::string barName = (cut == std::string::npos ? name : name.substr(0, cut)) + "_lightbar";
    // The bar is looked up from the button's parent, where AddLightBar adds it beside its buttons.
    Entity* bar = button->GetParent()->FindEntityByName(barName);
    if (!bar)
        return;
    // Both tweens run over the same 300 ms with smooth-step easing, so the bar's position and size
    // arrive together.
    MoveEntityTo(bar, GetEntityPosition(button) + kLightBarInset, kLightBarSlideMs, Variant::Interpolation::SmoothStep,
                 0);
    ResizeEntityTo(bar, GetEntitySize(button) + kLightBarGrowth, kLightBarSlideMs, Variant::Interpolation::SmoothStep,
                   0);
}

}  // namespace

Entity* AddImageEntity(Entity* parent, const std::string& name, const std::string& fileName, float x, float y)
{
    Entity* e = NewChild(parent, name);
    OverlayRenderComponent* overlay = new OverlayRenderComponent();
    e->AttachComponent(overlay);
    overlay->GetVar("fileName")->Assign(fileName);
    e->GetVar("pos2d")->Assign(Vector2(x, y));
    return e;
}

Entity* AddImageButton(Entity* parent, const std::string& name, const std::string& fileName, float x, float y)
{
    Entity* e = AddImageEntity(parent, name, fileName, x, y);
    e->AttachComponent(new TouchHandlerComponent());
    e->AttachComponent(new Button2DComponent());
    return e;
}

Entity* AddTextLabel(Entity* parent, const std::string& name, float x, float y, const std::string& text)
{
    Entity* e = NewChild(parent, name);
    TextRenderComponent* label = new TextRenderComponent();
    e->AttachComponent(label);
    label->GetVar("text")->Assign(text);
    e->GetVar("pos2d")->Assign(Vector2(x, y));
    return e;
}

Entity* AddTextButton(Entity* parent, const std::string& name, float x, float y, const std::string& text,
                      bool underline)
{
    // A text button is a plain label with input components added, so it keeps the label's "text"
    // and "pos2d".
    Entity* e = AddTextLabel(parent, name, x, y, text);
    e->AttachComponent(new TouchHandlerComponent());
    e->AttachComponent(new Button2DComponent());
    if (underline)
        e->AttachComponent(new UnderlineRenderComponent());
    return e;
}

Entity* AddTextBox(Entity* parent, const std::string& name, float x, float y, float width, float height,
                   const std::string& text, float fontScale, uint32_t textAlignment)
{
    Entity* e = NewChild(parent, name);
    TextBoxRenderComponent* box = new TextBoxRenderComponent();
    e->AttachComponent(box);
    // Only "text", "font" and "scale2d" re-wrap: the width and scale go first.
    e->GetVar("size2d")->Assign(Vector2(width, height));
    box->GetVar("fontScale")->Assign(fontScale);
    box->GetVar("text")->Assign(text);
    box->GetVar("textAlignment")->Assign(textAlignment);
    e->GetVar("pos2d")->Assign(Vector2(x, y));
    return e;
}

Entity* AddTextInput(Entity* parent, const std::string& name, float x, float y, const std::string& text, float width,
                     float height)
{
    Entity* e = NewChild(parent, name);
    InputTextRenderComponent* field = new InputTextRenderComponent();
    field->GetVar("text")->Assign(text);
    e->AttachComponent(field);
    e->AttachComponent(new TouchHandlerComponent());
    e->GetVar("pos2d")->Assign(Vector2(x, y));
    const float lineHeight = Font0LineHeight();
    // With font 0's line height at 20, a width and height of 0 give a field 200 wide and 26 high;
    // explicit non-zero values are used as given.
    e->GetVar("size2d")->Assign(Vector2(width == 0 ? lineHeight * 10 : width, height == 0 ? lineHeight + 6 : height));
    return e;
}

Entity* AddRectFromCorners(Entity* parent, float x1, float y1, float x2, float y2, uint32_t color, uint32_t visualStyle)
{
    // Rectangles are unnamed, so a later search by name cannot find them unless they are renamed,
    // as AddLightBar does.
    Entity* e = NewChild(parent, "");
    RectRenderComponent* rect = new RectRenderComponent();
    e->AttachComponent(rect);
    e->GetVar("pos2d")->Assign(Vector2(x1, y1));
    // The corners are not sorted, so passing them in reverse order gives a negative width or
    // height.
    e->GetVar("size2d")->Assign(Vector2(x2 - x1, y2 - y1));
    // The color goes on the entity rather than the component; a visualStyle of 0 leaves the
    // component's own default in place.
    e->GetVar("color")->Assign(color);
    if (visualStyle != 0)
        rect->GetVar("visualStyle")->Assign(visualStyle);
    return e;
}

Entity* AddRectEntity(Entity* parent, float x, float y, float width, float height, uint32_t color, uint32_t visualStyle)
{
    return AddRectFromCorners(parent, x, y, x + width, y + height, color, visualStyle);
}

SliderComponent* AddSliderControl(Entity* parent, float x, float y, float width, const std::string& buttonFileName,
                                  const std::string& leftText, const std::string& middleText,
                                  const std::string& rightText)
{
    // The track is a 3-pixel white strip starting at (x, y); the labels sit above it by 15 (scaled
    // for large screens) plus one font-0 line.
    AddRectFromCorners(parent, x, y, x + width, y + 3, kWhite, 0);

    const float labelY = y - (ScaleForLargeScreen(15) + Font0LineHeight());
    // The left label is anchored top-left at x, the middle one top-centered at the midpoint and
    // the right one top-right at x + width, so the texts line up with the ends and middle of the
    // track.
    SetEntityAlignment(AddTextLabel(parent, "txt", x, labelY, leftText), static_cast<uint32_t>(Alignment::TopLeft));
    SetEntityAlignment(AddTextLabel(parent, "txt", x + width * 0.5f, labelY, middleText),
                       static_cast<uint32_t>(Alignment::TopCenter));
    SetEntityAlignment(AddTextLabel(parent, "txt", x + width, labelY, rightText),
                       static_cast<uint32_t>(Alignment::TopRight));

    Entity* sliderEntity = NewChild(parent, "SliderEnt");
    SliderComponent* slider = new SliderComponent();
    sliderEntity->AttachComponent(slider);

    Entity* knob = AddImageButton(sliderEntity, "sliderButton", buttonFileName, 0, 0);
    SetButtonClickTrigger(knob, static_cast<uint32_t>(Button2DComponent::ClickTrigger::OnPress));
    SetButtonLook(knob, static_cast<uint32_t>(Button2DComponent::Look::None));
    // Screens no wider than 480 get a knob at 70 percent.
    const float knobScale = IsScreenOver480() ? 1.0f : 0.7f;
    knob->GetVar("scale2d")->Assign(Vector2(knobScale, knobScale));
    SetButtonSound(knob, "");

    // The slider entity starts a quarter knob into the track and is half a knob shorter: a width
    // of 200 and a knob 40 wide give a start at x + 10 and a length of 180.
    const float knobWidth = GetEntitySize(knob).x;
    sliderEntity->GetVar("pos2d")->Assign(Vector2(x + knobWidth * 0.25f, y));
    sliderEntity->GetVar("size2d")->Assign(Vector2(width - knobWidth * 0.5f, 0));
    // Centering makes the knob's "pos2d" its middle rather than its corner.
    SetEntityAlignment(knob, static_cast<uint32_t>(Alignment::Center));
    slider->GetVar("sliderButton")->Assign(knob);
    return slider;
}

void SetCheckboxChecked(Entity* entity, bool ticked)
{
    if (!entity)
        return;
    // The state is stored as the uint32 1 or 0, which IsCheckboxChecked tests against 0.
    entity->GetVar("checked")->Assign(uint32_t(ticked ? 1 : 0));
    SetEntityImageFrame(entity, 0, ticked ? 1 : 0, 0);
    BumpEntity(entity, -10, 0, 100);
}

Entity* AddCheckbox(Entity* parent, const std::string& name, const std::string& text, float x, float y, bool ticked,
                    uint32_t font, float fontScale)
{
    // The cached texture is fetched only to turn off its linear filtering; when it cannot be
    // loaded an error is reported, but the box is still built.
    if (SurfaceAnim* image = GetResourceManager()->GetCachedSurfaceAnim(kCheckboxFile))
        image->SetLinearFiltering(false);
    else
        ReportError("Um, the couldn't be loaded.  Rebuild resources?  Filename is hardcoded to be "
                    "interface/checkbox.qvtex right now.");

    Entity* box = AddImageButton(parent, name, kCheckboxFile, x, y);
    // Splits the texture into a 2 by 1 grid of frames.
    SetupEntityImageFrames(box, 2, 1, -1, -1);
    box->GetVar("checked")->Assign(uint32_t(ticked ? 1 : 0));
    // Adds 5 pixels of touch area on every side of the box.
    SetEntityTouchPadding(box, 5, 5, 5, 5);
    // On 960-pixel screens or screens over 480, the box is stretched to 64 by 64 without keeping
    // its aspect.
    if (HasDimension960() || IsScreenOver480())
        ScaleEntityToSize(box, 64, 64, false, false);
    if (ticked)
        SetEntityImageFrame(box, 0, 1, 0);
    // The handler reads the clicked box from slot 1 and flips its own state, so the same lambda
    // works for every check box.
    box->GetFunction("OnButtonSelected")->Connect([](VariantList* list) {
        Entity* clicked = list ? list->Get(1).GetEntity() : nullptr;
        SetCheckboxChecked(clicked, !IsCheckboxChecked(clicked));
    });

    // The label keeps this name; the dialog reply counts only real check boxes.
    Entity* label = AddTextLabel(box, name + "_text", GetEntitySize(box).x + MapXFrom480(8), MapYFrom320(3), text);
    SetEntityFont(label, font, fontScale);
    // The box's scale is multiplied by fontScale only after the label is placed, so the label's
    // offset comes from the box's size before this scaling.
    box->GetVar("scale2d")->Assign(GetEntityScale(box) * fontScale);
    return box;
}

Entity* AddScreenFade(Entity* parent, float startAlpha, float endAlpha, uint32_t durationMs, bool deleteWhenDone)
{
    // An existing overlay is reused, so a repeated fade continues from its current alpha;
    // startAlpha applies only to a newly made overlay.
    Entity* overlay = parent ? parent->FindEntityByName(kOverlayName) : nullptr;
    if (!overlay)
    {
        overlay = NewChild(parent, kOverlayName);
        overlay->AttachComponent(new RectRenderComponent());
        // The overlay is sized to the screen when it is made and keeps that size afterwards.
        overlay->GetVar("size2d")->Assign(Vector2(GetScreenWidthF(), GetScreenHeightF()));
        overlay->GetVar("color")->Assign(kOpaqueBlack);
        overlay->GetVar("alpha")->Assign(startAlpha);
    }
    FadeEntityTo(overlay, false, endAlpha, durationMs, 0, false);
    if (deleteWhenDone)
    {
        overlay->SetName("ic_delete");
        // The deletion is timed to the fade's duration on the preferred clock, so the overlay goes
        // away when the fade ends.
        DeleteEntityLater(overlay, durationMs, GetPreferredTiming());
    }
    return overlay;
}

Entity* AddLightBar(Entity* parent, const std::string& baseName, int32_t selectedIndex, uint32_t color)
{
    Entity* selected = nullptr;
    // Buttons are found by counting up from baseName + "0" until the first missing index, so a gap
    // ends the scan. A null parent skips the scan, and the bar is then left unattached.
    for (int32_t i = 0; parent; i++)
    {
        Entity* button = parent->FindEntityByName(baseName + std::to_string(i));
        if (!button)
            break;
        SetButtonClickTrigger(button, static_cast<uint32_t>(Button2DComponent::ClickTrigger::OnPress));
        button->GetFunction("OnButtonSelected")->Connect(&SlideLightBar);
        // A selectedIndex outside the found range leaves the bar at its default 30 by 10 at (0, 0)
        // until a button is clicked.
        if (i == selectedIndex)
            selected = button;
    }
    Entity* bar = AddRectFromCorners(parent, 0, 0, 30, 10, color, 0);
    bar->SetName(baseName + "lightbar");
    if (selected)
    {
        bar->GetVar("pos2d")->Assign(GetEntityPosition(selected) + kLightBarInset);
        bar->GetVar("size2d")->Assign(GetEntitySize(selected) + kLightBarGrowth);
    }
    // Drawn first, behind the buttons.
    if (parent)
        parent->SendChildToBack(bar);
    return bar;
}

EntityComponent* BindKeyToButton(Entity* entity, uint32_t keycode)
{
    if (!entity)
        return nullptr;
    // The keycode is set before the component is attached to the entity.
    SelectButtonWithCustomInputComponent* select = new SelectButtonWithCustomInputComponent();
    select->GetVar("keycode")->Assign(keycode);
    entity->AttachComponent(select);
    return select;
}
