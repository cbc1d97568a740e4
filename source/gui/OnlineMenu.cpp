#include "source/gui/OnlineMenu.h"

#include "source/App.h"
#include "source/gui/BackKey.h"
#include "source/gui/MainMenu.h"
#include "source/gui/MenuBlocks.h"
#include "source/gui/ConsoleWindow.h"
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
const char* kHelpText =
    "Enter your name, then click `wConnect`` to go online.\n\nAn optional `$QuillID`` lets you use you play on "
    "multiple devices without losing your stuff.  To get one, `$Connect`` without one, then choose the `$Get "
    "QuillID`` option from the pause menu.  It's free!";

Variant* SaveVar(const char* key, const Variant& initial)
{
    Variant* var = AppInstance()->GetSaveVar(key);
    if (var->GetKind() == Variant::Kind::None)
        var->Assign(initial);
    return var;
}

EntityComponent* InputOf(Entity* field) { return field ? field->FindComponentByName("InputTextRender") : nullptr; }

std::string FieldText(Entity* menu, const char* name)
{
    EntityComponent* input = InputOf(menu->FindEntityByName(name));
    return input ? input->GetVar("text")->GetString() : std::string();
}

Entity* AddLabel(Entity* menu, const char* name, float x, float y, const char* text, uint32_t font, float scale)
{
    Entity* label = AddTextLabel(menu, name, x, y, text);
    SetEntityFont(label, font, scale);
    return label;
}

Entity* AddField(Entity* menu, const char* name, float x, float y, const std::string& text, float width, uint32_t font,
                 float scale)
{
    Entity* field = AddTextInput(menu, name, x, y, text, width, 0);
    SetEntityFont(field, font, scale);
    return field;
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
    ScaleEntityToSize(menu, GetScreenWidthF(), GetScreenHeightF(), false, false);

    const Vector2 corner = MapFrom1024x768(45, 10);
    const Vector2 boxSize = MapFrom1024x768(978, 234);
    const float fieldWidth = MapXFrom1024(280);
    uint32_t font = 0;
    float scale = 1.0f;
    ChooseFontForScreenLines(font, scale, 18.0f);

    const float y1 = corner.y + MapYFrom768(40);
    Entity* top = AddTextBox(menu, "text", corner.x, y1, boxSize.x, boxSize.y, "", 1.0f, 0);
    SetEntityFont(top, font, scale);
    const float y2 = y1 + GetEntitySize(top).y + MapYFrom768(40);

    Variant* name = SaveVar("name", Variant(MakeRandomPlayerName()));
    Variant* ticked = SaveVar("krellid_checkbox", Variant(uint32_t(0)));
    Variant* accountName = SaveVar("krellid_name", Variant(std::string()));
    Variant* password = SaveVar("krellid_password", Variant(std::string()));

    Entity* nameLabel = AddLabel(menu, "name", corner.x, y2 + 2, "Name: ", font, scale);
    Entity* nameField = AddField(menu, "name_input_box", corner.x + GetEntitySize(nameLabel).x, y2, name->GetString(),
                                 fieldWidth, font, scale);
    InputOf(nameField)->GetVar("inputLengthMax")->Assign(uint32_t(10));

    const float right = MapXFrom1024(512);
    Entity* check =
        AddCheckbox(menu, "check_krellid", "I have a `$QuillID``", right, y2, ticked->GetUint32() != 0, font, scale);
    check->GetFunction("OnButtonSelected")->Connect(&OnLogonMenuButton);

    const float y3 = y2 + MapYFrom768(88);
    Entity* accountLabel = AddLabel(menu, "krellid_name_label", right, y3, "QuillID: ", font, scale);
    Entity* accountField = AddField(menu, "krellid_name", right + GetEntitySize(accountLabel).x, y3,
                                    accountName->GetString(), fieldWidth, font, scale);
    EntityComponent* accountInput = InputOf(accountField);
    accountInput->GetVar("inputType")->Assign(uint32_t(3));
    accountInput->GetVar("filtering")->Assign(uint32_t(1));
    accountInput->GetVar("inputLengthMax")->Assign(uint32_t(64));

    const float y4 = y3 + MapYFrom768(80);
    Entity* passwordLabel = AddLabel(menu, "krellid_password_label", right, y4, "Password: ", font, scale);
    Entity* passwordField = AddField(menu, "krellid_password", right + GetEntitySize(passwordLabel).x, y4,
                                     password->GetString(), fieldWidth, font, scale);
    EntityComponent* passwordInput = InputOf(passwordField);
    passwordInput->GetVar("inputLengthMax")->Assign(uint32_t(18));
    passwordInput->GetVar("visualStyle")->Assign(uint32_t(1));
    // Every printable character, so account passwords with punctuation can be typed.
    passwordInput->GetVar("filtering")->Assign(uint32_t(1));

    Entity* help = AddTextBox(menu, "text", corner.x, y4 + MapYFrom768(90), boxSize.x, boxSize.y, kHelpText, 1.0f, 0);
    SetEntityFont(help, font, scale);

    AddStandardMenuButton(menu, "Start", MapXFrom1024(600), MapYFrom768(630), "Connect", &OnLogonMenuButton);
    Entity* back = AddStandardMenuButton(menu, "Back", MapXFrom1024(100), MapYFrom768(630), "Back", &OnLogonMenuButton);
    TakeBackKeyWithButton(menu, back);

    UpdateAccountFields(menu);
    SlideInMenu(menu);
    return menu;
}

void UpdateAccountFields(Entity* menu)
{
    Entity* check = menu->FindEntityByName("check_krellid");
    const bool ticked = check && IsCheckboxChecked(check);
    for (const char* name : {"krellid_name_label", "krellid_name", "krellid_password_label", "krellid_password"})
        SetEntityComponentsDisabled(menu->FindEntityByName(name), !ticked);
    for (const char* name : {"name_input_box", "name"})
        SetEntityComponentsDisabled(menu->FindEntityByName(name), ticked);
}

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
    Entity* button = ClickedEntity(list);
    Entity* menu = button ? button->GetParent() : nullptr;
    if (!menu)
        return;
    const std::string& name = button->GetName();
    if (name == "Start")
    {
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
        CreateMainMenu(menu->GetParent());
    }
    else if (name == "check_krellid")
    {
        Variant* checked = button->GetVar("checked");
        if (checked->GetKind() == Variant::Kind::None)
            checked->Assign(uint32_t(0));
        UpdateAccountFields(menu);
    }
}
