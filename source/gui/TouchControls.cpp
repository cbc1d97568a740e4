#include "source/gui/TouchControls.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <iterator>
#include <string>

#include "source/gui/HudLayout.h"
#include "vantor/core/BaseApp.h"
#include "vantor/core/Entity.h"
#include "vantor/core/KeyCodes.h"
#include "vantor/core/Services.h"
#include "vantor/core/Variant.h"
#include "vantor/gui/EmitVirtualKeyComponentAdvanced.h"
#include "vantor/gui/EntityAccessors.h"
#include "vantor/gui/EntityFactories.h"
#include "vantor/gui/EntityLayout.h"
#include "vantor/gui/EntityUtils.h"
#include "vantor/gui/TouchHandlerArcadeComponent.h"
#include "vantor/gui/TouchHandlerComponent.h"
#include "vantor/platform/ScreenScaling.h"

namespace
{
const float kShownAlpha = 0.5f;
const uint32_t kFadeMs = 500;

Entity* Find(const std::string& name)
{
    Entity* root = GetRootEntity();
    return root ? root->FindEntityByName(name) : nullptr;
}

// Each control: its image, whether an arcade handler (else a plain one) takes its finger, its alignment and key.
struct ControlSpec
{
    const char* name;
    const char* file;
    bool arcade;
    uint32_t alignment;
    uint32_t key;
};

const ControlSpec kControls[] = {
    {"TouchLeft", "interface/large/left_arrow.qvtex", true, 0, VirtualKey::Left},
    {"TouchRight", "interface/large/right_arrow.qvtex", true, 3, VirtualKey::Right},
    {"JumpWideButton", "interface/large/jump_wide_icon.qvtex", false, 2, VirtualKey::Jump},
    {"JumpButton", "interface/large/jump_icon.qvtex", true, 5, VirtualKey::Jump},
    {"PunchButton", "interface/large/punch_icon.qvtex", true, 5, VirtualKey::Action},
};

// Where a control goes across the screen, the box it is fitted into and its touch padding, from the tool bar's
// layout. Its height on the screen follows the tool bar (LayoutTouchControls).
struct ControlPlace
{
    float x;
    float width;
    float height;
    Rect padding;
};

ControlPlace PlaceOf(const std::string& name)
{
    const HudLayout& layout = GetHudLayout();
    const float bx = layout.barX;
    const float r = bx + layout.barSize.x;
    const float k = GetScreenWidthF() - r;
    const float sx = MapFrom1024x768XY(Vector2(30, 30)).x;
    // A narrow screen leaves no room beside the bar: keep the arrows a pixel wide rather than negative.
    const float a = std::max((bx - sx) / 2.0f - sx, 1.0f);
    const float o = 0.4f * k;
    // The controls hang down from just above the tool bar; at its lowest (bar only) they must still end on
    // the screen. The wide jump button stands up from there.
    const float below = layout.barSize.y + layout.dragHandleHeight;
    const float raised = below + MapYFrom768(15);
    if (name == "TouchLeft")
        return {sx, a, below, Rect(0, a / 2, 0, a / 2)};
    if (name == "TouchRight")
        return {bx - sx, a, below, Rect(0, a / 2, 0, a / 2)};
    if (name == "JumpWideButton")
        return {bx / 2, 2 * a, 500, Rect(a / 3.5f, a / 5, a / 3.5f, 0)};
    if (name == "JumpButton")
        return {r + k / 4, o, raised, Rect(0, o / 4, 0, o / 2)};
    return {r + 3 * k / 4, o, raised, Rect(0, o / 4, 0, o / 2)};
}

// As the HUD slides set them: shown, or faded out with the HUD.
bool g_controlsShown = true;
// On a control (Uint32 1) while its place above the pulled-up tool bar reaches into the HUD's top.
const char* kOutOfRoomVar = "outOfRoom";
// What the controls must keep out of when the tool bar lifts them: the console window, its grip and chat bar,
// the buttons beside it and the gem counter.
const char* const kTopParts[] = {"LogRectBG", "ConsoleGrab", "ConsoleInputBG", "MENU", "CHAT", "BuxEnt"};

bool Overlaps(const Rect& a, const Rect& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

bool IsOutOfRoom(Entity* control)
{
    Variant* v = control->GetVariantDB()->FindVariable(kOutOfRoomVar);
    return v && v->GetKind() == Variant::Kind::Uint32 && v->GetUint32() != 0;
}

// A hidden control sends no key and claims no finger, so the world under it still takes a click.
void ShowControl(Entity* control, bool show)
{
    FadeEntityTo(control, false, show ? kShownAlpha : 0.0f, kFadeMs, 1, false);
    if (show)
        EnableEntityButtons(control, false, 0, GetPreferredTiming());
    else
        DisableEntityButtons(control, false);
    if (EntityComponent* touch = control->FindComponentByName("TouchHandlerArcade"))
        touch->GetVar("dontClaimOwnerShip")->Assign(uint32_t(show ? 0 : 1));
}

// A control whose place reaches into the HUD's top is hidden until it has room again.
void CheckRoom(Entity* bg)
{
    // On the stack: the HUD lays the controls out again on every frame of its slide.
    std::array<Rect, std::size(kTopParts)> taken;
    size_t parts = 0;
    for (const char* name : kTopParts)
        if (Entity* part = Find(name))
            taken[parts++] = GetEntityDrawnRect(part);
    for (const ControlSpec& spec : kControls)
    {
        Entity* control = bg->FindEntityByName(spec.name);
        if (!control)
            continue;
        const Rect place = GetEntityDrawnRect(control);
        const bool outOfRoom =
            std::any_of(taken.begin(), taken.begin() + std::ptrdiff_t(parts),
                        [&place](const Rect& r) { return Overlaps(place, r); });
        if (outOfRoom == IsOutOfRoom(control))
            continue;
        control->GetVar(kOutOfRoomVar)->Assign(uint32_t(outOfRoom ? 1 : 0));
        if (g_controlsShown)
            ShowControl(control, !outOfRoom);
    }
}

// Across the screen and in size; LayoutTouchControls then puts the controls on the tool bar.
void PlaceControlsAcross(Entity* bg)
{
    for (const ControlSpec& spec : kControls)
    {
        Entity* control = bg->FindEntityByName(spec.name);
        if (!control)
            continue;
        const ControlPlace place = PlaceOf(spec.name);
        SetEntityPosition(control, Vector2(place.x, GetEntityPosition(control).y));
        // Fitted from its image's own size each time.
        SetEntityScale(control, Vector2(1, 1));
        ScaleEntityToSize(control, place.width, place.height, true, true);
        SetEntityTouchPadding(control, place.padding.left, place.padding.top, place.padding.right,
                              place.padding.bottom);
    }
}
}  // namespace

EntityComponent* AddVirtualKeyButton(Entity* entity, uint32_t keyCode)
{
    if (!entity)
        return nullptr;
    EntityComponent* emit = entity->AttachComponent(new EmitVirtualKeyComponentAdvanced());
    emit->GetVar("keycode")->Assign(keyCode);
    return emit;
}

Entity* CreateTouchControls(Entity* hudRoot)
{
    if (!hudRoot)
        return nullptr;
    Entity* bg = hudRoot->AddChild(new Entity("TouchControlsBG"));
    for (const ControlSpec& spec : kControls)
    {
        Entity* control = AddImageEntity(bg, spec.name, spec.file, 0, -GetHudLayout().dragHandleHeight);
        if (spec.arcade)
            control->AttachComponent(new TouchHandlerArcadeComponent());
        else
            control->AttachComponent(new TouchHandlerComponent());
        SetEntityAlignment(control, spec.alignment);
        AddVirtualKeyButton(control, spec.key);
    }
    hudRoot->SendChildToBack(bg);
    g_controlsShown = true;
    LayOutTouchControlsForScreen();
    FadeEntityIn(bg, true, kFadeMs, 50, kShownAlpha, GetPreferredTiming());
    return bg;
}

void LayOutTouchControlsForScreen()
{
    Entity* bg = Find("TouchControlsBG");
    if (!bg)
        return;
    PlaceControlsAcross(bg);
    LayoutTouchControls();
}

void LayoutTouchControls()
{
    Entity* bg = Find("TouchControlsBG");
    Entity* items = Find("ItemsParent");
    if (!bg || !items)
        return;
    const HudLayout& layout = GetHudLayout();
    const float barOnly = GetScreenHeightF() - layout.barSize.y;
    const float y = std::min(GetEntityPosition(items).y, barOnly) - layout.dragHandleHeight;
    for (const char* name : {"TouchLeft", "TouchRight"})
        if (Entity* control = bg->FindEntityByName(name))
            SetEntityPosition(control, Vector2(GetEntityPosition(control).x, y));
    const float y2 = y - MapYFrom768(15);
    for (const char* name : {"JumpButton", "JumpWideButton", "PunchButton"})
        if (Entity* control = bg->FindEntityByName(name))
            SetEntityPosition(control, Vector2(GetEntityPosition(control).x, y2));
    CheckRoom(bg);
}

void ShowTouchControls(bool show)
{
    Entity* bg = Find("TouchControlsBG");
    if (!bg)
        return;
    g_controlsShown = show;
    if (show)
    {
        FadeEntityTo(bg, true, kShownAlpha, kFadeMs, 1, false);
        EnableEntityButtons(bg, true, 0, GetPreferredTiming());
        // Those without room stay hidden.
        for (Entity* control : bg->GetChildren())
            if (IsOutOfRoom(control))
                ShowControl(control, false);
    }
    else
    {
        FadeEntityTo(bg, true, 0.0f, kFadeMs, 1, false);
        DisableEntityButtons(bg, true);
    }
}
