#include "source/gui/WorldSelectMenu.h"

#include "source/App.h"
#include "source/Component/GameLogicComponent.h"
#include "source/gui/BackKey.h"
#include "source/gui/MenuBlocks.h"
#include "source/gui/MenuLayout.h"
#include "source/gui/OnlineMenu.h"
#include "source/gui/ConsoleWindow.h"
#include "source/gui/HudLayout.h"
#include "source/gui/HudSlides.h"
#include "source/gui/WorldList.h"
#include "source/net/ENetClient.h"
#include "source/net/NetMessage.h"
#include "vantor/core/BaseApp.h"
#include "vantor/core/Entity.h"
#include "vantor/core/EntityComponent.h"
#include "vantor/core/NumberUtils.h"
#include "vantor/core/Services.h"
#include "vantor/gui/EntityAccessors.h"
#include "vantor/gui/EntityFactories.h"
#include "vantor/gui/EntityLayout.h"
#include "vantor/gui/EntityUtils.h"
#include "vantor/media/QVFont.h"
#include "vantor/platform/ScreenScaling.h"

namespace
{
const char* kMenuName = "WorldSelectMenu";
const char* kFloaterPrefix = "button|";
const char* kDarkenName = "darken";
// The item the player enters with: the fist.
constexpr int kFistItem = 18;

Entity* FindOpenMenu() { return BaseAppInstance()->GetEntityRoot()->FindEntityByName(kMenuName); }

float FontOneLineHeight(float scale)
{
    QVFont* font = BaseAppInstance()->GetFont(1);
    return font ? font->GetLineHeight(scale) : 0.0f;
}

Vector2 MeasureFontOne(const std::string& text, float scale)
{
    QVFont* font = BaseAppInstance()->GetFont(1);
    return font ? font->MeasureTextSize(text, scale) : Vector2(0, 0);
}

void SlideAway(Entity* menu) { SlideOutMenu(menu, "WorldSelectDeleting"); }
}  // namespace

Entity* CreateWorldSelectMenu(Entity* parent, const std::string& worldList)
{
    HideConsoleGrab();
    if (FindOpenMenu())
    {
        FillWorldList(worldList);
        return nullptr;
    }
    if (!parent)
        return nullptr;
    MoveConsoleGrabToLowerBand();

    Entity* menu = AddImageEntity(parent, kMenuName, "interface/large/generic_menu.qvtex", 0, 0);
    if (!menu)
        return nullptr;
    ScaleEntityToSize(menu, GetScreenWidthF(), GetScreenHeightF(), false, false);
    if (Entity* darken = AddRectEntity(menu, 0, 0, GetScreenWidthF(), GetScreenHeightF(), kWorldSelectDarkenColor, 0))
        darken->SetName(kDarkenName);

    const float x0 = MapFrom1024x768(45, 10).x;
    const float s = FitFontScaleToScreenLines(1, 1.0f, 13.0f);
    const float y = GetHudLayout().dragHandleHeight + GetHudLayout().lowerBandHeight;

    Entity* label = AddTextLabel(menu, "name", x0, y + 2, "World Name: ");
    SetEntityFont(label, 1, s);
    Variant* lastWorld = AppInstance()->GetSaveVar("lastworld");
    if (lastWorld->GetKind() == Variant::Kind::None)
        lastWorld->Assign(std::string("START"));
    Entity* field = AddTextInput(menu, "name_input_box", x0 + GetEntitySize(label).x, y, lastWorld->GetString(), 0, 0);
    if (EntityComponent* input = field ? field->FindComponentByName("InputTextRender") : nullptr)
    {
        input->GetVar("truncateTextIfNeeded")->Assign(uint32_t(1));
        input->GetVar("borderColor")->Assign(uint32_t(0));
        input->GetVar("filtering")->Assign(uint32_t(1));
        input->GetVar("inputLengthMax")->Assign(uint32_t(32));
    }
    SetEntityFont(field, 1, s);
    AddMenuBox(field, kMenuBoxColor, kMenuBoxColor, 10.0f, true, s);

    AddStandardMenuButton(menu, "Start", MapXFrom1024(600), MapYFrom768(630), "Enter World", &OnWorldSelectButton);
    Entity* back =
        AddStandardMenuButton(menu, "Back", MapXFrom1024(100), MapYFrom768(630), "Back", &OnWorldSelectButton);
    TakeBackKeyWithButton(menu, back);

    FillWorldList(worldList);
    SlideInMenu(menu);
    return menu;
}

void FillWorldList(const std::string& worldList)
{
    Entity* menu = FindOpenMenu();
    if (!menu)
        return;
    Entity* field = menu->FindEntityByName("name_input_box");
    Entity* back = menu->FindEntityByName("Back");
    const float m = MapFrom1024x768(45, 0).x;
    Rect area(m, 0, GetScreenWidthF() + m, 0);
    if (field)
        area.top = GetEntityPosition(field).y + 3.0f * GetEntitySize(field).y;
    if (back)
        area.bottom = GetEntityPosition(back).y;
    float x = area.left;
    float y = area.top;
    for (const WorldListEntry& entry : ParseWorldList(worldList))
    {
        if (entry.m_kind == WorldListEntryKind::Default)
            AppInstance()->GetSaveVar("lastworld")->Assign(entry.m_name);
        else
            AddWorldFloater(menu, &x, &y, area, entry.m_name, entry.m_count, entry.m_scale);
    }
    // Boxes go to the back of the menu as they are made; the darkening belongs behind them, over the picture
    // only, or every box would show dimmed.
    if (Entity* darken = menu->FindEntityByName(kDarkenName))
        menu->SendChildToBack(darken);
}

void AddWorldFloater(Entity* menu, float* x, float* y, const Rect& area, const std::string& name, int32_t count,
                     float scale)
{
    const float s = FitFontScaleToScreenLines(1, 1.0f, 10.6f);
    const float h = FontOneLineHeight(s);
    const float t = s * scale;
    const std::string label = WorldFloaterLabel(name, count);
    Vector2 at;
    if (!PlaceWorldFloater(*x, *y, at, area, MeasureFontOne(label, t), h))
        return;
    Entity* button = AddTextButton(menu, kFloaterPrefix + name, at.x, at.y, label, false);
    if (!button)
        return;
    SetEntityFont(button, 1, t);
    button->GetFunction("OnButtonSelected")->Connect(&OnWorldSelectButton);

    const uint32_t fadeMs = static_cast<uint32_t>(RandomIntBetween(600, 1500));
    const uint32_t fadeDelayMs = static_cast<uint32_t>(RandomIntBetween(500, 1600));
    const float bobDistance = RandomFloatBetween(1.0f, 4.0f);
    const uint32_t bobMs = static_cast<uint32_t>(RandomIntBetween(500, 1500));

    Entity* box = AddMenuBox(button, kWorldFloaterBoxColor, kWorldFloaterBoxColor, 10.0f, true, t);
    for (Entity* e : {button, box})
    {
        if (!e)
            continue;
        StartEntityBob(e, bobDistance, 0, bobMs);
        FadeEntityIn(e, false, fadeMs, fadeDelayMs, 1.0f, GetPreferredTiming());
    }
}

void OnWorldSelectButton(VariantList* list)
{
    Entity* button = ClickedEntity(list);
    Entity* menu = button ? button->GetParent() : nullptr;
    if (!menu)
        return;
    const std::string& name = button->GetName();
    Entity* field = menu->FindEntityByName("name_input_box");
    EntityComponent* input = field ? field->FindComponentByName("InputTextRender") : nullptr;
    App* app = AppInstance();
    if (name == "Start")
    {
        if (GameLogicComponent* logic = GameLogicInstance())
        {
            logic->SetActiveItem(kFistItem);
            logic->GetPlayerItems().SetQuickSlot(0, kFistItem);
        }
        const std::string raw = input ? input->GetVar("text")->GetString() : std::string();
        app->GetSaveVar("lastworld")->Assign(FilterNameChars(raw));
        if (ENetClient* client = app->GetClient())
            SendTextPacket(NetMessageKind::ControlText, MakeJoinRequestText(raw), client->GetPeer());
        Entity* start = DisableButtonByName("Start", menu);
        if (start)
            FadeEntityOut(start, true, 300, 0, GetPreferredTiming());
    }
    else if (name == "Back")
    {
        SlideAway(menu);
        if (ENetClient* client = app->GetClient())
            client->Disconnect();
        RemoveConsoleLog();
        if (GameLogicComponent* logic = GameLogicInstance())
        {
            logic->ResetWorld(false);
            logic->RemoveTouchHandler();
        }
        CreateOnlineMenu(BaseAppInstance()->GetEntityRoot()->FindEntityByName("GUI"));
    }
    else if (name.compare(0, 7, kFloaterPrefix) == 0 && field)
        SetEntityText(field, name.substr(7));
}

void EnableWorldSelectStart()
{
    Entity* menu = FindOpenMenu();
    Entity* start = menu ? menu->FindEntityByName("Start") : nullptr;
    if (!start)
        return;
    FadeEntityIn(start, true, 300, 0, 1.0f, GetPreferredTiming());
    EnableEntityButtons(start, true, 0, GetPreferredTiming());
}

void KillWorldSelectMenu()
{
    if (Entity* menu = FindOpenMenu())
        SlideAway(menu);
}
