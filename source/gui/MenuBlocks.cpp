/*
 * Builds and lays out the standard menu parts over the entity tree. A coloured box entity sits
 * behind a button or group; it is found again by the name rule "BGRect" plus the framed entity's
 * name, and laid out from ComputeMenuBoxRect whenever the text moves or changes font. Menus leave
 * by disabling their buttons, releasing the Back key, filtering all input, animating out and
 * receiving a delayed "OnDelete" after kMenuLeaveMs. The scrolling frame puts these together: its
 * layout pass places the scroll area and Back inside the picture's frame, runs at creation and can
 * run again later.
 */
#include "source/gui/MenuBlocks.h"

#include <algorithm>

#include "source/gui/BackKey.h"
#include "source/gui/ConsoleWindow.h"
#include "source/gui/MenuLayout.h"
#include "source/gui/ScreenLayout.h"
#include "vantor/core/BaseApp.h"
#include "vantor/core/Entity.h"
#include "vantor/core/Logging.h"
#include "vantor/core/MessageManager.h"
#include "vantor/core/Services.h"
#include "vantor/core/Variant.h"
#include "vantor/gui/EntityAccessors.h"
#include "vantor/gui/EntityFactories.h"
#include "vantor/gui/EntityLayout.h"
#include "vantor/gui/EntityUtils.h"
#include "vantor/gui/FilterInputComponent.h"
#include "vantor/gui/FocusComponents.h"
#include "vantor/gui/RenderScissorComponent.h"
#include "vantor/gui/ScrollBarRenderComponent.h"
#include "vantor/gui/ScrollComponent.h"
#include "vantor/gui/TouchHandlerComponent.h"
#include "vantor/media/QVFont.h"
#include "vantor/platform/ScreenScaling.h"

namespace
{
const float kScrollingMenuBackLines = 13.0f;
const char* kBorderFlat = "game/gui_box_white.qvtex";
const char* kBorderUp = "game/gui_box_upwhite.qvtex";

// The height of one line of font 1, or 0 when that font is not loaded; box rects take it as their
// line measure.
float FontOneLineHeight(float scale)
{
    QVFont* font = BaseAppInstance()->GetFont(1);
    return font ? font->GetLineHeight(scale) : 0.0f;
}

void StyleBox(Entity* box, Entity* framed, Entity* parent, uint32_t borderColor, bool upStyle)
{
    if (EntityComponent* rect = box->FindComponentByName("RectRender"))
    {
        rect->GetVar("bmpBorderFileName")->Assign(std::string(upStyle ? kBorderUp : kBorderFlat));
        rect->GetVar("borderColor")->Assign(borderColor);
    }
    // This name is the only link FindMenuBox uses to find the box again, and sending the box to
    // the back draws it behind the text.
    box->SetName("BGRect" + framed->GetName());
    parent->SendChildToBack(box);
}

// A leaving menu takes no more input: what it draws on its way out is not there to be pressed, and the screen
// coming in under it takes the clicks.
void StopInput(Entity* entity)
{
    FilterInputComponent* filter = new FilterInputComponent();
    entity->AttachComponent(filter);
    filter->GetVar("mode")->Assign(uint32_t(FilterInputComponent::kSkipEverything));
}

void DeleteLater(Entity* entity)
{
    // The delay equals the slide and fade length, so the entity is deleted once its leaving
    // animation has run.
    MessageManagerInstance()->CallEntityFunctionLater(entity, kMenuLeaveMs, "OnDelete", nullptr, GetPreferredTiming());
}
}  // namespace

Entity* FindMenuBox(Entity* entity)
{
    Entity* parent = entity ? entity->GetParent() : nullptr;
    if (!parent)
        return nullptr;
    const std::string name = "BGRect" + entity->GetName();
    // Only siblings are searched and the first match wins; a box from AddMenuBoxAround is a child
    // of the entity, so it is not found here.
    for (Entity* sibling : parent->GetChildren())
    {
        if (sibling->GetName() == name)
            return sibling;
    }
    return nullptr;
}

namespace
{
Rect MenuBoxRectOf(Entity* entity, const Vector2& pos, float margin, float fontScale)
{
    return ComputeMenuBoxRect(pos, GetEntitySize(entity), static_cast<int32_t>(GetEntityAlignment(entity)),
                              FontOneLineHeight(fontScale), margin);
}
}  // namespace

void PlaceMenuBox(Entity* entity, const Vector2& pos, float margin, float fontScale)
{
    Entity* box = FindMenuBox(entity);
    if (!box)
        return;
    const Rect r = MenuBoxRectOf(entity, pos, margin, fontScale);
    PlaceEntity(box, Vector2(r.left, r.top));
    SizeEntity(box, Vector2(r.Width(), r.Height()));
}

void PlaceBoxedText(Entity* text, const Vector2& pos, uint32_t font, float scale, float margin, const Rect* area)
{
    if (!text)
        return;
    // The font is set first because the box and the keep-inside offset are computed from the
    // entity's size, which the font changes.
    SetEntityFont(text, font, scale);
    Vector2 at = pos;
    if (area)
        at += OffsetToKeepInside(MenuBoxRectOf(text, at, margin, scale), *area);
    PlaceEntity(text, at);
    PlaceMenuBox(text, at, margin, scale);
}

float FitTextBoxToHeight(Entity* box, uint32_t font, float scale, float room)
{
    // At most twenty steps, to about a third: a screen with no room at all still gets letters one can read.
    for (int step = 0; step < 20; step++)
    {
        SetEntityFont(box, font, scale);
        if (GetEntitySize(box).y <= room)
            break;
        scale *= 0.95f;
    }
    return scale;
}

void PlaceStandardMenuButton(Entity* button, const Vector2& pos, float lines, const Rect* area)
{
    uint32_t font = 0;
    float scale = 1.0f;
    ChooseFontForScreenLines(font, scale, lines);
    PlaceBoxedText(button, pos, font, scale, MapYFrom768(20), area);
}

Entity* AddMenuBox(Entity* entity, uint32_t color, uint32_t borderColor, float margin, bool upStyle, float fontScale)
{
    Entity* parent = entity ? entity->GetParent() : nullptr;
    if (!parent)
        return nullptr;
    const Rect r =
        ComputeMenuBoxRect(GetEntityPosition(entity), GetEntitySize(entity),
                           static_cast<int32_t>(GetEntityAlignment(entity)), FontOneLineHeight(fontScale), margin);
    // The box is a sibling of entity, placed in the parent's coordinate space.
    Entity* box = AddRectEntity(parent, r.left, r.top, r.Width(), r.Height(), color, 0);
    if (!box)
        return nullptr;
    StyleBox(box, entity, parent, borderColor, upStyle);
    return box;
}

Entity* AddMenuBoxAround(Entity* entity, uint32_t color, uint32_t borderColor, float margin, bool upStyle)
{
    if (!entity)
        return nullptr;
    const Rect bounds = GetEntityTreeBounds(entity, nullptr, true);
    const Rect r = ComputeMenuBoxAroundRect(bounds, static_cast<int32_t>(GetEntityAlignment(entity)), margin);
    // Here the box is a child of entity, so it moves with the group.
    Entity* box = AddRectEntity(entity, r.left, r.top, r.Width(), r.Height(), color, 0);
    if (!box)
        return nullptr;
    StyleBox(box, entity, entity, borderColor, upStyle);
    return box;
}

void FadeAndDeleteMenu(Entity* entity)
{
    DisableEntityButtons(entity, true);
    GiveUpBackKey(entity);
    StopInput(entity);
    // This is one millisecond short of the delete delay, so the fade finishes before OnDelete
    // arrives.
    FadeEntityOut(entity, true, kMenuLeaveMs - 1, 0, GetPreferredTiming());
    DeleteLater(entity);
}

void SlideAndDeleteMenu(Entity* entity) { SlideOutMenu(entity, kLeavingMenuName); }

void SlideOutMenu(Entity* menu, const std::string& leavingName)
{
    DisableEntityButtons(menu, true);
    GiveUpBackKey(menu);
    StopInput(menu);
    // After the rename, a lookup by the old name finds only a newly built menu, not this leaving
    // one.
    menu->SetName(leavingName);
    SlideEntityAcrossScreen(menu, false, kMenuLeaveMs, 0);
    DeleteLater(menu);
}

void SlideInMenu(Entity* menu) { SlideEntityAcrossScreen(menu, true, kMenuLeaveMs, 0); }

Entity* RestoreCallerFocus(Entity* button)
{
    Entity* image = button ? button->GetParent() : nullptr;
    Entity* popUp = image ? image->GetParent() : nullptr;
    if (!popUp)
        return nullptr;
    // The opener is looked up from the root by the name stored in finishMenuName; a menu that has
    // left was renamed, so it is not found.
    Entity* opener = BaseAppInstance()->GetEntityRoot()->FindEntityByName(popUp->GetVar("finishMenuName")->GetString());
    if (!opener)
        return nullptr;
    Variant* require = popUp->GetVar("requireMoveMessages");
    // An unset value is stored as 0 first, so the GetUint32 call below reads a defined number.
    if (require->GetKind() == Variant::Kind::None)
        require->Assign(uint32_t(0));
    if (require->GetUint32() != 1)
        opener->AttachComponent(new FocusInputComponent());
    return opener;
}

Entity* AddStandardMenuButton(Entity* menu, const std::string& name, float x, float y, const std::string& text,
                              void (*handler)(VariantList*), float lines)
{
    Entity* button = AddTextButton(menu, name, x, y, text, false);
    if (!button)
        return nullptr;
    if (handler)
        button->GetFunction("OnButtonSelected")->Connect(handler);
    // The box is made at font scale 1 and then laid out again by PlaceStandardMenuButton with the
    // real scale.
    AddMenuBox(button, kMenuBoxColor, kMenuBoxColor, MapYFrom768(20), true, 1.0f);
    SetEntityShadowColor(button, kButtonShadowColor);
    PlaceStandardMenuButton(button, Vector2(x, y), lines, nullptr);
    return button;
}

void FillScreenWithPicture(Entity* picture) { ScaleEntityToSize(picture, GetScreenWidthF(), GetScreenHeightF(), false, false); }

Entity* CreateScrollingMenuFrame(Entity* parent, const std::string& menuName, void (*handler)(VariantList*))
{
    Entity* menu = AddImageEntity(parent, menuName, "interface/large/generic_menu.qvtex", 0, 0);
    if (!menu)
        return nullptr;
    FillScreenWithPicture(menu);
    CoverConsole(menu);
    EnsureEntityFocus(menu, true, 500, 0);

    Entity* scroll = menu->AddChild(new Entity("scroll"));
    scroll->AttachComponent(new TouchHandlerComponent());
    scroll->GetVar("color")->Assign(kScrollBarColor);
    EntityComponent* scrolling = scroll->AttachComponent(new ScrollComponent());
    scrolling->GetVar("fingerTracking")->Assign(uint32_t(1));
    scroll->AttachComponent(new ScrollBarRenderComponent());
    scroll->AttachComponent(new RenderScissorComponent());
    scroll->AttachComponent(new FilterInputComponent());
    // Callers put the menu's content under scroll_child.
    scroll->AddChild(new Entity("scroll_child"));

    Entity* back = AddStandardMenuButton(menu, "Back", 0, 0, "Back", handler, kScrollingMenuBackLines);
    TakeBackKeyWithButton(menu, back);
    // Positions are left to the layout pass, so the same code serves both creation and a new
    // screen size.
    LayOutScrollingMenuFrame(menu);
    return menu;
}

void LayOutScrollingMenuFrame(Entity* menu)
{
    FillScreenWithPicture(menu);
    const float w = GetScreenWidthF();
    const float h = GetScreenHeightF();
    const Rect frame = GenericMenuFrameInterior(w, h);
    // The content and its scroll bar stay off the picture's frame.
    const Vector2 mapped = MapFrom480x320(2, 10);
    // Each coordinate takes the larger of the two values, so the corner never lies left of or
    // above the frame interior.
    const Vector2 corner(std::max(mapped.x, frame.left), std::max(mapped.y, frame.top));
    if (Entity* scroll = menu->FindEntityByName("scroll"))
    {
        PlaceEntity(scroll, corner);
        // The height stops MapYFrom320(48) above the bottom, leaving room for Back, which is
        // placed at h minus MapYFrom320(40).
        SetEntitySize(scroll, Vector2(frame.right - corner.x, h - MapYFrom320(48) - corner.y));
    }
    PlaceStandardMenuButton(menu->FindEntityByName("Back"), Vector2(MapXFrom480(5), h - MapYFrom320(40)),
                            kScrollingMenuBackLines, &frame);
}

Entity* ClickedEntity(VariantList* list) { return list ? list->Get(1).GetEntity() : nullptr; }

void LogMenuClick(VariantList* list)
{
    Entity* button = ClickedEntity(list);
    // A null list or button logs empty strings instead of a name or position.
    DebugLog("Clicked %s entity at %s", button ? button->GetName().c_str() : "",
             list ? list->Get(0).ToText().c_str() : "");
}
