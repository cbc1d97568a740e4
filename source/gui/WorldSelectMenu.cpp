/*
 * The world-select menu: a full-screen picture with a darkening rect, a "World Name:" label, a
 * text field filled from the saved "lastworld", Start and Back buttons, and floating buttons for
 * the worlds the server suggests. CreateWorldSelectMenu builds the menu only once; while it is
 * open, a further call just adds the new list through FillWorldList. LayOutWorldSelectMenu is
 * registered with LayOutScreen and places every part again after a size change, ending with
 * LayOutWorldFloaters. Each floater keeps the number of the list it came with, so that a new
 * layout can restart placement for each list. OnWorldSelectButton handles Start (sending the join
 * request), Back, and taps on floaters.
 */
#include "source/gui/WorldSelectMenu.h"

#include <algorithm>
#include <vector>

#include "source/App.h"
#include "source/Component/GameLogicComponent.h"
#include "source/gui/BackKey.h"
#include "source/gui/MenuBlocks.h"
#include "source/gui/MenuLayout.h"
#include "source/gui/ConsoleWindow.h"
#include "source/gui/ScreenLayout.h"
#include "source/gui/HudLayout.h"
#include "source/gui/HudSlides.h"
#include "source/gui/WorldList.h"
#include "source/net/ConnectFlow.h"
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
// FindOpenMenu looks for this name across the whole entity tree to tell whether the menu is open.
const char* kMenuName = "WorldSelectMenu";
// Floaters are named this prefix plus the world name. The 7 used in compare and substr is its
// length.
const char* kFloaterPrefix = "button|";
const char* kDarkenName = "darken";
// The item the player enters with: the fist.
constexpr int kFistItem = 18;
const float kFieldBoxMargin = 10.0f;
const float kFloaterBoxMargin = 10.0f;
// The field is as wide as this many lines of the small font are high.
const float kFieldWidthLines = 10.0f;
// On the menu: how many world lists it was given. On each floater: the list it came with, and its text's scale.
const char* kListCountVar = "floaterLists";
const char* kListVar = "floaterList";
const char* kScaleVar = "floaterScale";

// Any entity with this name under the root counts as the open menu.
Entity* FindOpenMenu() { return BaseAppInstance()->GetEntityRoot()->FindEntityByName(kMenuName); }

float FontLineHeight(int32_t slot, float scale)
{
    QVFont* font = BaseAppInstance()->GetFont(slot);
    // Without the font the line height is 0, which makes the field 0 wide and packs floaters
    // closer.
    return font ? font->GetLineHeight(scale) : 0.0f;
}

bool IsFloater(Entity* entity)
{
    // Entities already marked for deletion are left out of layout and list stamping.
    return entity->GetName().compare(0, 7, kFloaterPrefix) == 0 && !entity->IsMarkedForDeletion();
}

// A floater that no longer fits the area hides with its box (boxes only hide through their alpha), and shows
// again when it fits.
void ShowFloater(Entity* floater, bool show)
{
    Variant* visible = floater->GetVar("visible");
    // An unset "visible" counts as shown, so a floater hidden for the first time does hide its
    // box.
    const bool wasHidden = visible->GetKind() == Variant::Kind::Uint32 && visible->GetUint32() == 0;
    visible->Assign(uint32_t(show ? 1 : 0));
    Entity* box = FindMenuBox(floater);
    // With no box, or no change between shown and hidden, only "visible" is written.
    if (!box || show == !wasHidden)
        return;
    if (!show)
    {
        // The list is copied because detaching changes it while the loop runs. Components whose
        // "var_name" is "alpha" are removed, so no fade still under way can set the hidden box's
        // alpha again.
        for (EntityComponent* fade : std::vector<EntityComponent*>(box->GetComponents()))
        {
            Variant* var = fade->GetVariantDB()->FindVariable("var_name");
            if (var && var->GetString() == "alpha")
                box->DetachComponent(fade, true);
        }
    }
    box->GetVar("alpha")->Assign(show ? 1.0f : 0.0f);
}

Vector2 MeasureFontOne(const std::string& text, float scale)
{
    QVFont* font = BaseAppInstance()->GetFont(1);
    // Font slot 1, the one the floaters use. Without it the size is 0 by 0.
    return font ? font->MeasureTextSize(text, scale) : Vector2(0, 0);
}

void SlideAway(Entity* menu) { SlideOutMenu(menu, "WorldSelectDeleting"); }
}  // namespace

Entity* CreateWorldSelectMenu(Entity* parent, const std::string& worldList)
{
    HideConsoleGrab();
    // If the menu is already open, the list is added to it and null is returned, the same as on
    // failure.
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
    // Made at size 0; LayOutWorldSelectMenu stretches it over the screen.
    if (Entity* darken = AddRectEntity(menu, 0, 0, 0, 0, kWorldSelectDarkenColor, 0))
        darken->SetName(kDarkenName);

    AddTextLabel(menu, "name", 0, 0, "World Name: ");
    Variant* lastWorld = AppInstance()->GetSaveVar("lastworld");
    // With no saved name yet, the field starts as "START" and that value is saved.
    if (lastWorld->GetKind() == Variant::Kind::None)
        lastWorld->Assign(std::string("START"));
    Entity* field = AddTextInput(menu, "name_input_box", 0, 0, lastWorld->GetString(), 0, 0);
    if (EntityComponent* input = field ? field->FindComponentByName("InputTextRender") : nullptr)
    {
        input->GetVar("truncateTextIfNeeded")->Assign(uint32_t(1));
        input->GetVar("borderColor")->Assign(uint32_t(0));
        input->GetVar("filtering")->Assign(uint32_t(1));
        // The input is filtered and limited to 32 characters.
        input->GetVar("inputLengthMax")->Assign(uint32_t(32));
    }
    AddMenuBox(field, kMenuBoxColor, kMenuBoxColor, kFieldBoxMargin, true, 1.0f);

    AddStandardMenuButton(menu, "Start", 0, 0, "Enter World", &OnWorldSelectButton);
    Entity* back = AddStandardMenuButton(menu, "Back", 0, 0, "Back", &OnWorldSelectButton);
    // The back key acts as a press of Back.
    TakeBackKeyWithButton(menu, back);

    // The layout must run before FillWorldList, because WorldFloaterArea reads the field's place
    // and Back's box.
    LayOutScreen(menu, &LayOutWorldSelectMenu);
    FillWorldList(worldList);
    SlideInMenu(menu);
    return menu;
}

void LayOutWorldSelectMenu(Entity* menu)
{
    const float w = GetScreenWidthF();
    const float h = GetScreenHeightF();
    FillScreenWithPicture(menu);
    for (const char* cover : {kDarkenName, "WorldFader"})
    {
        if (Entity* e = menu->FindEntityByName(cover))
            SetEntitySize(e, Vector2(w, h));
    }
    // Start and Back are kept inside this interior.
    const Rect frame = GenericMenuFrameInterior(w, h);

    PlaceStandardMenuButton(menu->FindEntityByName("Start"), MapFrom1024x768(600, 630), 9.0f, &frame);
    PlaceStandardMenuButton(menu->FindEntityByName("Back"), MapFrom1024x768(100, 630), 9.0f, &frame);

    // The row sits just below the console window, pulled down to the lower band.
    const float x0 = MapFrom1024x768(45, 10).x;
    // The text is scaled so that the screen holds 13 lines of font 1.
    const float s = FitFontScaleToScreenLines(1, 1.0f, 13.0f);
    // On a size change this menu is laid out before the console: its handle is fitted to the new size first.
    FitConsoleGrabToScreen();
    // The row starts below the console's drag handle and the console's lower band.
    const float y = GetHudLayout().dragHandleHeight + ConsoleLowerBandHeight();
    Entity* label = menu->FindEntityByName("name");
    SetEntityFont(label, 1, s);
    PlaceEntity(label, Vector2(x0, y + 2));
    if (Entity* field = menu->FindEntityByName("name_input_box"))
    {
        SetEntityFont(field, 1, s);
        const Vector2 at(x0 + GetEntitySize(label).x, y);
        // The field's own width (ten lines of the small font), but never past the frame with its box.
        const float room = frame.right - (x0 - frame.left) - kFieldBoxMargin - at.x;
        SetEntitySize(field, Vector2(std::min(kFieldWidthLines * FontLineHeight(0, 1.0f), room), GetEntitySize(field).y));
        PlaceEntity(field, at);
        PlaceMenuBox(field, at, kFieldBoxMargin, s);
    }
    // Floaters go last, since their area depends on where the field and Back were just placed.
    LayOutWorldFloaters(menu);
}

Rect WorldFloaterArea(Entity* menu)
{
    const float m = MapFrom1024x768(45, 0).x;
    // As far in from the right edge as from the left.
    Rect area(m, 0, GetScreenWidthF() - m, 0);
    if (Entity* field = menu->FindEntityByName("name_input_box"))
        area.top = GetEntityPosition(field).y + 3.0f * GetEntitySize(field).y;
    // Above Back's box, with room for a floater's own box under its text.
    if (Entity* back = menu->FindEntityByName("Back"))
    {
        Entity* box = FindMenuBox(back);
        // This leaves 1.2 times the box margin (12) between the floaters and Back's box, or Back
        // itself when it has no box.
        area.bottom = (box ? GetEntityPosition(box).y : GetEntityPosition(back).y) - 1.2f * kFloaterBoxMargin;
    }
    return area;
}

void FillWorldList(const std::string& worldList)
{
    Entity* menu = FindOpenMenu();
    if (!menu)
        return;
    // Each list is laid out from the area's top-left corner; its floaters remember which list they came with.
    Variant* lists = menu->GetVarWithDefault(kListCountVar, Variant(uint32_t(0)));
    const uint32_t list = lists->GetUint32();
    // The first list gets number 0, the next 1, and so on; the counter starts at 0 if it is unset.
    lists->Assign(list + 1);
    const Rect area = WorldFloaterArea(menu);
    float x = area.left;
    float y = area.top;
    for (const WorldListEntry& entry : ParseWorldList(worldList))
    {
        if (entry.m_kind == WorldListEntryKind::Default)
            AppInstance()->GetSaveVar("lastworld")->Assign(entry.m_name);
        else
            AddWorldFloater(menu, &x, &y, area, entry.m_name, entry.m_count, entry.m_scale);
    }
    for (Entity* child : menu->GetChildren())
    {
        if (IsFloater(child))
            child->GetVarWithDefault(kListVar, Variant(list));
    }
    // Boxes go to the back of the menu as they are made; the darkening belongs behind them, over the picture
    // only, or every box would show dimmed.
    if (Entity* darken = menu->FindEntityByName(kDarkenName))
        menu->SendChildToBack(darken);
}

void AddWorldFloater(Entity* menu, float* x, float* y, const Rect& area, const std::string& name, int32_t count,
                     float scale)
{
    // This is the same fitted scale LayOutWorldFloaters uses, so a new layout measures floaters
    // just as they were made.
    const float s = FitFontScaleToScreenLines(1, 1.0f, 10.6f);
    const float h = FontLineHeight(1, s);
    // The entry's own scale, at most 4, multiplies the fitted scale.
    const float t = s * scale;
    const std::string label = WorldFloaterLabel(name, count);
    Vector2 at;
    // A floater with no room left in the area is never created, so a later, larger layout cannot
    // bring it back.
    if (!PlaceWorldFloater(*x, *y, at, area, MeasureFontOne(label, t), h))
        return;
    Entity* button = AddTextButton(menu, kFloaterPrefix + name, at.x, at.y, label, false);
    if (!button)
        return;
    SetEntityFont(button, 1, t);
    // The entry's scale is kept so that LayOutWorldFloaters can rebuild t.
    button->GetVar(kScaleVar)->Assign(scale);
    button->GetFunction("OnButtonSelected")->Connect(&OnWorldSelectButton);

    // Each floater gets its own random fade length and delay, bob distance and bob period.
    const uint32_t fadeMs = static_cast<uint32_t>(RandomIntBetween(600, 1500));
    const uint32_t fadeDelayMs = static_cast<uint32_t>(RandomIntBetween(500, 1600));
    const float bobDistance = RandomFloatBetween(1.0f, 4.0f);
    const uint32_t bobMs = static_cast<uint32_t>(RandomIntBetween(500, 1500));

    Entity* box = AddMenuBox(button, kWorldFloaterBoxColor, kWorldFloaterBoxColor, kFloaterBoxMargin, true, t);
    // The button and its box share these values, so the box keeps moving with its text.
    for (Entity* e : {button, box})
    {
        if (!e)
            continue;
        StartEntityBob(e, bobDistance, 0, bobMs);
        FadeEntityIn(e, false, fadeMs, fadeDelayMs, 1.0f, GetPreferredTiming());
    }
}

void LayOutWorldFloaters(Entity* menu)
{
    const Rect area = WorldFloaterArea(menu);
    const float s = FitFontScaleToScreenLines(1, 1.0f, 10.6f);
    const float h = FontLineHeight(1, s);
    float x = area.left;
    float y = area.top;
    uint32_t lastList = 0;
    bool first = true;
    for (Entity* floater : menu->GetChildren())
    {
        if (!IsFloater(floater))
            continue;
        const uint32_t list = floater->GetVar(kListVar)->GetUint32();
        // Placement restarts at the area's top-left when the list number changes, as FillWorldList
        // did for each list. This relies on each list's floaters being next to each other among
        // the children.
        if (first || list != lastList)
        {
            x = area.left;
            y = area.top;
        }
        first = false;
        lastList = list;
        const float t = s * floater->GetVar(kScaleVar)->GetFloat();
        SetEntityFont(floater, 1, t);
        Vector2 at;
        // A floater that does not fit is hidden but kept, and it shows again when a later layout
        // finds room for it.
        const bool fits = PlaceWorldFloater(x, y, at, area, GetEntitySize(floater), h);
        ShowFloater(floater, fits);
        if (!fits)
            continue;
        PlaceEntity(floater, at);
        PlaceMenuBox(floater, at, kFloaterBoxMargin, t);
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
            // The fist is made active and put in quick slot 0 before the join request goes out.
            logic->SetActiveItem(kFistItem);
            logic->GetPlayerItems().SetQuickSlot(0, kFistItem);
        }
        const std::string raw = input ? input->GetVar("text")->GetString() : std::string();
        // The name is saved filtered, but the request carries the text exactly as typed.
        app->GetSaveVar("lastworld")->Assign(FilterNameChars(raw));
        if (ENetClient* client = app->GetClient())
            SendTextPacket(NetMessageKind::ControlText, MakeJoinRequestText(raw), client->GetPeer());
        // Start stays disabled and faded out until EnableWorldSelectStart restores it.
        Entity* start = DisableButtonByName("Start", menu);
        if (start)
            FadeEntityOut(start, true, 300, 0, GetPreferredTiming());
    }
    else if (name == "Back")
    {
        ReturnToLogonMenu("the player went back to the logon menu");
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
    // This fades Start back in and enables it again after a join attempt.
    FadeEntityIn(start, true, 300, 0, 1.0f, GetPreferredTiming());
    EnableEntityButtons(start, true, 0, GetPreferredTiming());
}

void KillWorldSelectMenu()
{
    // Does nothing when no menu is open.
    if (Entity* menu = FindOpenMenu())
        SlideAway(menu);
}
