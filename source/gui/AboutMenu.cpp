/*
 * Builds and runs the about screen: a scrolling menu frame whose content is rebuilt on every
 * layout, and one handler for all its buttons. CreateAboutMenu makes the frame, hands
 * LayOutAboutMenu to LayOutScreen and slides the menu in; each layout clears the scroll child and
 * stacks the title, the introduction, one picture row per AboutRow and the credits downward. A
 * click on "Back" returns to the main menu, and a click on a row picture, whose button name is the
 * row key, opens a confirm pop-up with that page's file URL on its "url" button.
 */
#include "source/gui/AboutMenu.h"

#include "source/App.h"
#include "source/gui/AboutContent.h"
#include "source/gui/ConfirmMenu.h"
#include "source/gui/MainMenu.h"
#include "source/gui/MenuBlocks.h"
#include "source/gui/MenuLayout.h"
#include "source/gui/ScreenLayout.h"
#include "vantor/core/BaseApp.h"
#include "vantor/core/Entity.h"
#include "vantor/core/Services.h"
#include "vantor/gui/EntityAccessors.h"
#include "vantor/gui/EntityFactories.h"
#include "vantor/gui/EntityLayout.h"
#include "vantor/platform/ProgramPaths.h"
#include "vantor/platform/ScreenScaling.h"

namespace
{
const char* kMenuName = "AboutMenu";

// Searches the static rows, so the pointer returned stays valid; any other name, such as "Back",
// gives null.
const AboutRow* FindRow(const std::string& key)
{
    for (const AboutRow& row : GetAboutRows())
    {
        if (row.m_key == key)
            return &row;
    }
    return nullptr;
}
}  // namespace

Entity* CreateAboutMenu(Entity* parent)
{
    Entity* menu = CreateScrollingMenuFrame(parent, kMenuName, &OnAboutButton);
    if (!menu)
        return nullptr;
    LayOutScreen(menu, &LayOutAboutMenu);
    SlideInMenu(menu);
    return menu;
}

void LayOutAboutMenu(Entity* menu)
{
    LayOutScrollingMenuFrame(menu);
    FillAboutContent(menu);
}

void AddAboutRow(Entity* parent, float x, float y, const std::string& key, const std::string& text)
{
    Entity* picture = AddImageButton(parent, key, "interface/" + key + ".qvtex", MapXFrom480(x), y);
    float width = 0.0f;
    if (picture)
    {
        ClearEntityTouchPadding(picture);
        picture->GetFunction("OnButtonSelected")->Connect(&OnAboutButton);
        width = GetEntitySize(picture).x;
    }
    // The text starts 20 units right of the picture and narrows by the picture's width, so its
    // right edge stays 440 units (480-wide) past x whatever the picture's size; a missing picture
    // counts as width 0.
    AddTextBox(parent, "", MapXFrom480(x) + width + MapXFrom480(20), y, MapXFrom480(400) - width + MapXFrom480(20),
               MapYFrom320(200), text, FitFontScaleToScreenLines(0, 1.0f, 16.0f), 0);
}

void FillAboutContent(Entity* menu)
{
    Entity* content = menu->FindEntityByName("scroll_child");
    if (!content)
        return;
    // Clearing first lets a repeated layout rebuild the content without duplicating it.
    content->DeleteAllChildren();

    Entity* title = AddTextLabel(content, "Title", 5, 0, "About");
    SetEntityFont(title, 1, 0);
    Entity* intro = AddTextBox(content, "", MapXFrom480(5), MapYFrom320(50), MapXFrom480(434), MapYFrom320(200),
                               MakeAboutIntroText(GetAppTitle(), AppInstance()->GetVersionString()), 1.0f, 0);

    const float step = AboutRowStep(GetScreenWidth(), GetScreenHeight());
    // Rows start 20 units (320-high) below the intro's bottom, so a longer intro pushes them down;
    // each row then advances by the step for the current screen size.
    float y = GetEntityPosition(intro).y + GetEntitySize(intro).y + MapYFrom320(20);
    for (const AboutRow& row : GetAboutRows())
    {
        AddAboutRow(content, 5, y, row.m_key, row.m_text);
        y += step;
    }

    Entity* credits = AddTextLabel(content, "Title", 5, y, "Credits");
    SetEntityFont(credits, 1, 0);
    AddTextBox(content, "", MapXFrom480(5), y + GetEntitySize(credits).y + MapYFrom320(20), MapXFrom480(434),
               MapYFrom320(200), GetAboutCredits(), 1.0f, 0);

    // Scroll limits are recomputed only after all content is added, so they reach the credits.
    VariantList list{Variant(menu)};
    UpdateScrollBounds(&list);
}

void OnAboutButton(VariantList* list)
{
    Entity* button = ClickedEntity(list);
    if (!button)
        return;
    LogMenuClick(list);
    Entity* root = BaseAppInstance()->GetEntityRoot();
    const std::string& name = button->GetName();
    if (name == "Back")
    {
        // While a pop-up's darken layer exists, Back is ignored and the menu stays under the
        // pop-up.
        if (root->FindEntityByName("pop_up_darken"))
            return;
        Entity* menu = button->GetParent();
        SlideOutMenu(menu);
        CreateMainMenu(menu->GetParent());
        return;
    }
    if (const AboutRow* row = FindRow(name))
        CreateConfirmMenu(root->FindEntityByName(kMenuName), row->m_question,
                          MakeAboutPageUrl(GetProgramDirectory(), row->m_page), "cancel", "`wCancel", "url", "`wLaunch",
                          true);
}
