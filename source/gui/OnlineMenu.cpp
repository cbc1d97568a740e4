/*
 * Builds the logon screen, lays it out and handles its clicks. CreateOnlineMenu adds every child
 * at (0, 0) and leaves all placement to LayOutOnlineMenu, which finds children by name, and finds
 * the two "text" boxes by their order (spacer first, help second). UpdateAccountFields switches
 * between the name field and the account fields to match the checkbox. OnLogonMenuButton is the
 * single click handler for Connect, Back and the checkbox. Both exits run StoreLogonFields first,
 * so the save variables that seeded the fields get the edited values back.
 */
#include "source/gui/OnlineMenu.h"

#include <algorithm>
#include <vector>

#include "source/App.h"
#include "source/gui/BackKey.h"
#include "source/gui/ConsoleWindow.h"
#include "source/gui/MainMenu.h"
#include "source/gui/MenuBlocks.h"
#include "source/gui/MenuLayout.h"
#include "source/gui/ScreenLayout.h"
#include "source/gui/WorldList.h"
#include "source/net/ConnectFlow.h"
#include "source/net/ENetClient.h"
#include "source/net/KeyValueText.h"
#include "vantor/core/Entity.h"
#include "vantor/core/EntityComponent.h"
#include "vantor/gui/EntityAccessors.h"
#include "vantor/gui/EntityFactories.h"
#include "vantor/gui/EntityLayout.h"
#include "vantor/platform/ScreenScaling.h"

namespace
{
// Shown in the second "text" child, the box LayOutOnlineMenu shrinks to fit above the buttons.
const char* kHelpText =
    "Enter your name, then click `wConnect`` to go online.\n\nAn optional `$QuillID`` lets you use you play on "
    "multiple devices without losing your stuff.  To get one, `$Connect`` without one, then choose the `$Get "
    "QuillID`` option from the pause menu.  It's free!";

// Seeds only an unset (None) variable, so a value kept from an earlier session wins over initial.
// The initial value is still built on every call, for example a fresh random name at each
// CreateOnlineMenu.
Variant* SaveVar(const char* key, const Variant& initial)
{
    Variant* var = AppInstance()->GetSaveVar(key);
    if (var->GetKind() == Variant::Kind::None)
        var->Assign(initial);
    return var;
}

// Yields null for a null entity or for one without an InputTextRender component.
EntityComponent* InputOf(Entity* field) { return field ? field->FindComponentByName("InputTextRender") : nullptr; }

// Gives an empty string when the named field or its input component is missing; menu itself must
// not be null.
std::string FieldText(Entity* menu, const char* name)
{
    EntityComponent* input = InputOf(menu->FindEntityByName(name));
    return input ? input->GetVar("text")->GetString() : std::string();
}

// Every text of the menu but its two buttons is set for this many lines on the screen.
const float kTextLines = 18.0f;

// Looks only at direct children and returns the first match in child order.
Entity* Child(Entity* menu, const char* name)
{
    for (Entity* child : menu->GetChildren())
    {
        if (child->GetName() == name)
            return child;
    }
    return nullptr;
}
}  // namespace

std::string MakeRandomPlayerName() { return RandomNameWord() + RandomNameWord(); }

Entity* CreateOnlineMenu(Entity* parent)
{
    if (!parent)
        return nullptr;
    Entity* menu = AddImageEntity(parent, "OnlineMenu", "interface/large/generic_menu.qvtex", 0, 0);
    if (!menu)
        return nullptr;
    FillScreenWithPicture(menu);
    CoverConsole(menu);

    // Must be added before the help text: the layout treats the first "text" child as the top
    // spacer and the second as the help.
    AddTextBox(menu, "text", 0, 0, GetScreenWidthF(), 0, "", 1.0f, 0);

    Variant* name = SaveVar("name", Variant(MakeRandomPlayerName()));
    // Stored as a uint32 0 or 1, the same form StoreLogonFields writes back.
    Variant* ticked = SaveVar("krellid_checkbox", Variant(uint32_t(0)));
    Variant* accountName = SaveVar("krellid_name", Variant(std::string()));
    Variant* password = SaveVar("krellid_password", Variant(std::string()));

    AddTextLabel(menu, "name", 0, 0, "Name: ");
    Entity* nameField = AddTextInput(menu, "name_input_box", 0, 0, name->GetString(), 0, 0);
    InputOf(nameField)->GetVar("inputLengthMax")->Assign(uint32_t(10));

    uint32_t font = 0;
    float scale = 1.0f;
    // LayOutOnlineMenu makes the same call, so the checkbox label and the other texts use one font
    // and scale for kTextLines lines.
    ChooseFontForScreenLines(font, scale, kTextLines);
    Entity* check = AddCheckbox(menu, "check_krellid", "I have a `$QuillID``", 0, 0, ticked->GetUint32() != 0, font,
                                scale);
    // The checkbox shares the buttons' handler; its name check_krellid selects the branch that
    // refreshes the enabled fields.
    check->GetFunction("OnButtonSelected")->Connect(&OnLogonMenuButton);

    AddTextLabel(menu, "krellid_name_label", 0, 0, "QuillID: ");
    Entity* accountField = AddTextInput(menu, "krellid_name", 0, 0, accountName->GetString(), 0, 0);
    EntityComponent* accountInput = InputOf(accountField);
    accountInput->GetVar("inputType")->Assign(uint32_t(3));
    accountInput->GetVar("filtering")->Assign(uint32_t(1));
    accountInput->GetVar("inputLengthMax")->Assign(uint32_t(64));

    AddTextLabel(menu, "krellid_password_label", 0, 0, "Password: ");
    Entity* passwordField = AddTextInput(menu, "krellid_password", 0, 0, password->GetString(), 0, 0);
    EntityComponent* passwordInput = InputOf(passwordField);
    passwordInput->GetVar("inputLengthMax")->Assign(uint32_t(18));
    passwordInput->GetVar("visualStyle")->Assign(uint32_t(1));
    // Every printable character, so account passwords with punctuation can be typed.
    passwordInput->GetVar("filtering")->Assign(uint32_t(1));

    AddTextBox(menu, "text", 0, 0, GetScreenWidthF(), 0, kHelpText, 1.0f, 0);

    // The names "Start" and "Back", not the captions, are what OnLogonMenuButton and
    // LayOutOnlineMenu match.
    AddStandardMenuButton(menu, "Start", 0, 0, "Connect", &OnLogonMenuButton);
    Entity* back = AddStandardMenuButton(menu, "Back", 0, 0, "Back", &OnLogonMenuButton);
    TakeBackKeyWithButton(menu, back);

    LayOutScreen(menu, &LayOutOnlineMenu);
    // Run once before the slide-in so the enabled fields already match the saved tick.
    UpdateAccountFields(menu);
    SlideInMenu(menu);
    return menu;
}

void LayOutOnlineMenu(Entity* menu)
{
    FillScreenWithPicture(menu);
    const Rect frame = GenericMenuFrameInterior(GetScreenWidthF(), GetScreenHeightF());
    const Vector2 corner = MapFrom1024x768(45, 10);
    // As far in from the frame on the right as on the left.
    const float boxWidth = std::min(MapXFrom1024(978), frame.right - corner.x - (corner.x - frame.left));
    const float fieldWidth = MapXFrom1024(280);
    uint32_t font = 0;
    float scale = 1.0f;
    ChooseFontForScreenLines(font, scale, kTextLines);

    Entity* start = Child(menu, "Start");
    Entity* back = Child(menu, "Back");
    PlaceStandardMenuButton(start, MapFrom1024x768(600, 630), 9.0f, &frame);
    PlaceStandardMenuButton(back, MapFrom1024x768(100, 630), 9.0f, &frame);
    // Starts at the frame's bottom and takes the highest top among the buttons' menu boxes;
    // without either box the help may reach the frame's bottom.
    float buttonsTop = frame.bottom;
    for (Entity* button : {start, back})
    {
        if (Entity* box = FindMenuBox(button))
            buttonsTop = std::min(buttonsTop, GetEntityPosition(box).y);
    }

    std::vector<Entity*> texts;
    for (Entity* child : menu->GetChildren())
    {
        if (child->GetName() == "text")
            texts.push_back(child);
    }
    // The first text box only keeps the top clear; it shows nothing, so it takes no height.
    const float y1 = corner.y + MapYFrom768(40);
    float y2 = y1 + MapYFrom768(40);
    if (!texts.empty())
    {
        PlaceEntity(texts[0], Vector2(corner.x, y1));
        SetEntitySize(texts[0], Vector2(boxWidth, 0));
        SetEntityFont(texts[0], font, scale);
        y2 = y1 + GetEntitySize(texts[0]).y + MapYFrom768(40);
    }

    // Each label sits 2 pixels lower than its field, and the field starts where the label ends.
    // Example: x 512 and a label 150 wide put the field at 662; with frame.right 1008 and corner.x
    // 45 the limit is 301, so fieldWidth 280 is used.
    const auto placeRow = [&](const char* labelName, const char* fieldName, float x, float y) {
        Entity* label = Child(menu, labelName);
        SetEntityFont(label, font, scale);
        PlaceEntity(label, Vector2(x, y + 2));
        Entity* field = Child(menu, fieldName);
        SetEntityFont(field, font, scale);
        const float fieldX = x + GetEntitySize(label).x;
        PlaceEntity(field, Vector2(fieldX, y));
        SetEntitySize(field, Vector2(std::min(fieldWidth, frame.right - corner.x - fieldX), GetEntitySize(field).y));
    };
    placeRow("name", "name_input_box", corner.x, y2);
    // The checkbox and both account rows form a right-hand column at this x; the name row shares
    // the checkbox's y on the left.
    const float right = MapXFrom1024(512);
    if (Entity* check = Child(menu, "check_krellid"))
    {
        // As AddCheckbox sizes it for this font scale.
        PlaceEntity(check, Vector2(right, y2));
        ScaleEntityToSize(check, 64 * scale, 64 * scale, false, false);
        Entity* label = check->FindEntityByName("check_krellid_text");
        SetEntityFont(label, font, scale);
        // Positioned relative to the checkbox, just past its scaled width.
        PlaceEntity(label, Vector2(GetEntitySize(check).x + MapXFrom480(8), MapYFrom320(3)));
    }
    // Account rows follow the name row 88 and then 80 units down in 768-space; the help starts 90
    // below the last one.
    const float y3 = y2 + MapYFrom768(88);
    placeRow("krellid_name_label", "krellid_name", right, y3);
    const float y4 = y3 + MapYFrom768(80);
    placeRow("krellid_password_label", "krellid_password", right, y4);

    // The help ends above the buttons: its letters get smaller when the screen gives it too little room.
    if (texts.size() > 1)
    {
        Entity* help = texts[1];
        const float top = y4 + MapYFrom768(90);
        // The room ends 10 units (768-space) above the buttons' boxes.
        const float room = buttonsTop - MapYFrom768(10) - top;
        PlaceEntity(help, Vector2(corner.x, top));
        SetEntitySize(help, Vector2(boxWidth, 0));
        FitTextBoxToHeight(help, font, scale, room);
    }
}

// A missing checkbox counts as unticked, which leaves the name field enabled and the account
// fields disabled.
void UpdateAccountFields(Entity* menu)
{
    Entity* check = menu->FindEntityByName("check_krellid");
    const bool ticked = check && IsCheckboxChecked(check);
    for (const char* name : {"krellid_name_label", "krellid_name", "krellid_password_label", "krellid_password"})
        SetEntityComponentsDisabled(menu->FindEntityByName(name), !ticked);
    for (const char* name : {"name_input_box", "name"})
        SetEntityComponentsDisabled(menu->FindEntityByName(name), ticked);
}

// An empty name is replaced by a random one and passed through FilterNameChars; the account name
// and password are stored as typed.
void StoreLogonFields(Entity* menu)
{
    std::string name = FieldText(menu, "name_input_box");
    if (name.empty())
        name = MakeRandomPlayerName();
    App* app = AppInstance();
    app->GetSaveVar("name")->Assign(FilterNameChars(name));
    Entity* check = menu->FindEntityByName("check_krellid");
    app->GetSaveVar("krellid_checkbox")->Assign(uint32_t(check && IsCheckboxChecked(check) ? 1 : 0));
    app->GetSaveVar("krellid_name")->Assign(FieldText(menu, "krellid_name"));
    app->GetSaveVar("krellid_password")->Assign(FieldText(menu, "krellid_password"));
}

void OnLogonMenuButton(VariantList* list)
{
    // menu is the clicked entity's parent, which is the logon menu for the two buttons and for the
    // checkbox, since all three are its direct children.
    Entity* button = ClickedEntity(list);
    Entity* menu = button ? button->GetParent() : nullptr;
    if (!menu)
        return;
    const std::string& name = button->GetName();
    if (name == "Start")
    {
        // The buttons are disabled and the fields stored before FocusInput is removed and the menu
        // slides out.
        DisableEntityButtons(menu, true);
        StoreLogonFields(menu);
        menu->DeleteComponentByName("FocusInput");
        SlideOutMenu(menu);
        CreateConsoleLog();
        if (ENetClient* client = AppInstance()->GetClient())
            client->reconnecting = false;
        StartConnection();
    }
    else if (name == "Back")
    {
        StoreLogonFields(menu);
        menu->DeleteComponentByName("FocusInput");
        SlideOutMenu(menu);
        // The main menu goes under the same parent the logon menu was created in.
        CreateMainMenu(menu->GetParent());
    }
    else if (name == "check_krellid")
    {
        Variant* checked = button->GetVar("checked");
        // An unset checked variable gets 0 before the fields are refreshed.
        if (checked->GetKind() == Variant::Kind::None)
            checked->Assign(uint32_t(0));
        UpdateAccountFields(menu);
    }
}
