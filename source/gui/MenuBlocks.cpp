#include "source/gui/MenuBlocks.h"

#include "source/gui/BackKey.h"
#include "source/gui/MenuLayout.h"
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
const char* kBorderFlat = "game/gui_box_white.qvtex";
const char* kBorderUp = "game/gui_box_upwhite.qvtex";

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
    box->SetName("BGRect" + framed->GetName());
    parent->SendChildToBack(box);
}

void DeleteLater(Entity* entity)
{
    MessageManagerInstance()->CallEntityFunctionLater(entity, kMenuLeaveMs, "OnDelete", nullptr, GetPreferredTiming());
}
}  // namespace

Entity* AddMenuBox(Entity* entity, uint32_t color, uint32_t borderColor, float margin, bool upStyle, float fontScale)
{
    Entity* parent = entity ? entity->GetParent() : nullptr;
    if (!parent)
        return nullptr;
    const Rect r =
        ComputeMenuBoxRect(GetEntityPosition(entity), GetEntitySize(entity),
                           static_cast<int32_t>(GetEntityAlignment(entity)), FontOneLineHeight(fontScale), margin);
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
    FadeEntityOut(entity, true, kMenuLeaveMs - 1, 0, GetPreferredTiming());
    DeleteLater(entity);
}

void SlideAndDeleteMenu(Entity* entity) { SlideOutMenu(entity, kLeavingMenuName); }

void SlideOutMenu(Entity* menu, const std::string& leavingName)
{
    DisableEntityButtons(menu, true);
    GiveUpBackKey(menu);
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
    Entity* opener = BaseAppInstance()->GetEntityRoot()->FindEntityByName(popUp->GetVar("finishMenuName")->GetString());
    if (!opener)
        return nullptr;
    Variant* require = popUp->GetVar("requireMoveMessages");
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
    uint32_t font = 0;
    float scale = 1.0f;
    ChooseFontForScreenLines(font, scale, lines);
    SetEntityFont(button, font, scale);
    AddMenuBox(button, kMenuBoxColor, kMenuBoxColor, MapYFrom768(20), true, scale);
    SetEntityShadowColor(button, kButtonShadowColor);
    return button;
}

Entity* CreateScrollingMenuFrame(Entity* parent, const std::string& menuName, void (*handler)(VariantList*))
{
    Entity* menu = AddImageEntity(parent, menuName, "interface/large/generic_menu.qvtex", 0, 0);
    if (!menu)
        return nullptr;
    ScaleEntityToSize(menu, GetScreenWidthF(), GetScreenHeightF(), false, false);
    EnsureEntityFocus(menu, true, 500, 0);

    const Vector2 corner = MapFrom480x320(2, 10);
    Entity* scroll = menu->AddChild(new Entity("scroll"));
    scroll->GetVar("pos2d")->Assign(corner);
    scroll->GetVar("size2d")->Assign(
        Vector2(GetScreenWidthF() - corner.x, GetScreenHeightF() - MapYFrom320(48) - corner.y));
    scroll->AttachComponent(new TouchHandlerComponent());
    scroll->GetVar("color")->Assign(kScrollBarColor);
    EntityComponent* scrolling = scroll->AttachComponent(new ScrollComponent());
    scrolling->GetVar("fingerTracking")->Assign(uint32_t(1));
    scroll->AttachComponent(new ScrollBarRenderComponent());
    scroll->AttachComponent(new RenderScissorComponent());
    scroll->AttachComponent(new FilterInputComponent());
    scroll->AddChild(new Entity("scroll_child"));

    Entity* back = AddStandardMenuButton(menu, "Back", MapXFrom480(5), GetScreenHeightF() - MapYFrom320(40), "Back",
                                         handler, 13.0f);
    TakeBackKeyWithButton(menu, back);
    return menu;
}

Entity* ClickedEntity(VariantList* list) { return list ? list->Get(1).GetEntity() : nullptr; }

void LogMenuClick(VariantList* list)
{
    Entity* button = ClickedEntity(list);
    DebugLog("Clicked %s entity at %s", button ? button->GetName().c_str() : "",
             list ? list->Get(0).ToText().c_str() : "");
}
