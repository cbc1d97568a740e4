/*
 * Shows a modal question: a darken layer named "pop_up_darken" under "GUI" with a touch-catching
 * fade, a panel named "ConfirmMenu" with its message, and one to three buttons. Creation is
 * refused while the darken name exists, and OnConfirmButton clears that name as soon as an answer
 * is given, so the next question can open. Each button's name is its key and it carries extraText
 * as "url"; an answer fades the panel out, gives up the Back key and then opens the URL, only
 * restores focus for "cancel", or calls a function named by the key.
 */
#include "source/gui/ConfirmMenu.h"

#include <vector>

#include "source/gui/BackKey.h"
#include "source/gui/ConsoleWindow.h"
#include "source/gui/MenuBlocks.h"
#include "source/gui/MenuLayout.h"
#include "source/gui/ScreenLayout.h"
#include "vantor/core/BaseApp.h"
#include "vantor/core/Entity.h"
#include "vantor/core/Logging.h"
#include "vantor/core/MessageManager.h"
#include "vantor/core/Services.h"
#include "vantor/gui/EntityAccessors.h"
#include "vantor/gui/EntityFactories.h"
#include "vantor/gui/EntityHelpers.h"
#include "vantor/gui/EntityLayout.h"
#include "vantor/gui/EntityUtils.h"
#include "vantor/gui/TouchHandlerArcadeComponent.h"
#include "vantor/platform/PlatformServices.h"
#include "vantor/platform/ScreenScaling.h"

namespace
{
const char* kDarkenName = "pop_up_darken";

Entity* Root() { return BaseAppInstance()->GetEntityRoot(); }

void AddPopUpButton(Entity* menu, const std::string& imageName, const std::string& key, const std::string& label,
                    uint32_t fadeDelayMs, const std::string& extraText)
{
    // Each button is an image named "buttonN" holding the text button; the layout finds the images
    // by that prefix, and the image is what fades in.
    Entity* image = AddImageEntity(menu, imageName, "interface/pop_up_button.qvtex", 0, 0);
    if (!image)
        return;
    Entity* button = AddTextButton(image, key, 0, 0, "`w" + label, false);
    if (button)
    {
        SetEntityAlignment(button, static_cast<uint32_t>(Alignment::TopCenter));
        button->GetFunction("OnButtonSelected")->Connect(&OnConfirmButton);
        // Every button carries the same extraText; only a button keyed "url" reads it.
        button->GetVar("url")->Assign(extraText);
    }
    // The image fades in over 300 ms after a delay taken from the button's index.
    FadeEntityIn(image, true, 300, fadeDelayMs, 1.0f, GetPreferredTiming());
}

std::vector<Entity*> PopUpButtons(Entity* menu)
{
    std::vector<Entity*> images;
    for (Entity* child : menu->GetChildren())
    {
        // Takes every child whose name starts with "button", in child order, which follows the
        // order the buttons were added.
        if (child->GetName().compare(0, 6, "button") == 0)
            images.push_back(child);
    }
    return images;
}

// The button's picture for the screen, and its label an eighth down it, small enough to sit on its face.
void PlacePopUpButton(Entity* image, float x, float y, float imageHeight)
{
    // Resetting the scale first makes each layout start from the same state rather than from the
    // previous layout's scale.
    SetEntityScale(image, Vector2(1, 1));
    ScaleEntityToSize(image, 200, imageHeight, false, false);
    RescaleEntityFrom1024x768(image, false);
    PlaceEntity(image, Vector2(x, y));
    const Vector2 size = GetEntitySize(image);
    for (Entity* label : image->GetChildren())
    {
        SetEntityScale(label, Vector2(1, 1));
        const Vector2 whole = GetEntitySize(label);
        // The label's top sits an eighth of the button's height down, centred across the button,
        // and its scale is fitted to the plate face below that line.
        const float top = 0.125f * size.y;
        const float scale = FitLabelScale(PlateFace(kPopUpButtonArt, size), top, whole.y, whole.x);
        SetEntityScale(label, Vector2(scale, scale));
        PlaceEntity(label, Vector2(0.5f * size.x, top));
    }
}
}  // namespace

Entity* CreateConfirmMenu(Entity* opener, const std::string& message, const std::string& extraText,
                          const std::string& key1, const std::string& label1, const std::string& key2,
                          const std::string& label2, bool requireMoveMessages, const std::string& key3,
                          const std::string& label3)
{
    // While another question's darken layer exists, nothing is shown and null is returned.
    if (Root()->FindEntityByName(kDarkenName))
        return nullptr;
    Entity* gui = Root()->FindEntityByName("GUI");
    if (!gui)
        return nullptr;
    // The darken layer is added to "GUI" before the panel, so the panel draws above the shade.
    Entity* darken = gui->AddChild(new Entity(kDarkenName));
    CoverConsole(darken);
    if (Entity* overlay = AddScreenFade(darken, 0.0f, 0.7f, 400, false))
        overlay->AttachComponent(new TouchHandlerArcadeComponent());

    Entity* menu = AddImageEntity(gui, "ConfirmMenu", "interface/popup_bg.qvtex", 0, 0);
    if (!menu)
        return nullptr;
    // The opener's name is stored as "finishMenuName"; without an opener it is empty.
    menu->GetVar("finishMenuName")->Assign(opener ? opener->GetName() : std::string());
    if (requireMoveMessages)
        menu->GetVar("requireMoveMessages")->Assign(uint32_t(1));

    Entity* text = AddTextBox(menu, "pop_up_text", 0, 0, GetScreenWidthF(), 0, message, 1.0f, 0);
    SetEntityAlignment(text, static_cast<uint32_t>(Alignment::Center));
    FadeEntityIn(menu, true, 300, 0, 1.0f, GetPreferredTiming());

    // A third button needs a second: key2 empty with key3 "x" still gives one button.
    std::vector<std::pair<std::string, std::string>> buttons = {{key1, label1}};
    if (!key2.empty())
        buttons.push_back({key2, label2});
    if (!key2.empty() && !key3.empty())
        buttons.push_back({key3, label3});
    for (size_t i = 0; i < buttons.size(); i++)
        AddPopUpButton(menu, "button" + std::to_string(i + 1), buttons[i].first, buttons[i].second,
                       ConfirmButtonFadeDelayMs(static_cast<int32_t>(i)), extraText);
    // Escape answers "cancel" when the question offers it; a question without one waits for its answer.
    TakeBackKey(menu, [menu] {
        if (Entity* cancel = menu->FindEntityByName("cancel"))
            SimulateClick(cancel, 0);
    });
    LayOutScreen(menu, &LayOutConfirmMenu);
    return menu;
}

void LayOutConfirmMenu(Entity* menu)
{
    const float w = GetScreenWidthF();
    const float h = GetScreenHeightF();
    if (Entity* darken = Root()->FindEntityByName(kDarkenName))
    {
        if (Entity* overlay = darken->FindEntityByName("black_overlay"))
            SetEntitySize(overlay, Vector2(w, h));
    }
    // The panel is scaled to fit 60% of each screen side and then centred; on 1000 x 600 it fits
    // within 600 x 360.
    ScaleEntityToSize(menu, 0.6f * w, 0.6f * h, false, false);
    const Vector2 size = GetEntitySize(menu);
    PlaceEntity(menu, Vector2(0.5f * w - 0.5f * size.x, 0.5f * h - 0.5f * size.y));

    const float y = MapYFrom768(350);
    const std::vector<Entity*> images = PopUpButtons(menu);
    // Button x positions depend on the number of buttons; only as many images as positions are
    // placed.
    const std::vector<float> xs = ConfirmButtonXs(static_cast<int32_t>(images.size()));
    for (size_t i = 0; i < images.size() && i < xs.size(); i++)
        PlacePopUpButton(images[i], xs[i], y, ConfirmButtonImageHeight(GetScreenWidth(), GetScreenHeight()));

    // The message goes on the panel's face above the buttons, a little above the middle where there is room.
    Entity* text = menu->FindEntityByName("pop_up_text");
    if (!text)
        return;
    const Rect face = PlateFace(kPopUpPanelArt, size);
    const float gap = MapYFrom768(10);
    const Rect room(face.left, face.top + gap, face.right, y - gap);
    // The text is as wide as the panel less 100 units (480-wide) or the face's room, whichever is
    // smaller.
    SetEntitySize(text, Vector2(std::min(size.x - MapXFrom480(100), room.Width()), 0));
    FitTextBoxToHeight(text, 0, 1.0f, room.Height());
    const Vector2 centre(0.5f * size.x, 0.5f * size.y + ScaleForLargeScreen(-17));
    const Vector2 textSize = GetEntitySize(text);
    const Rect placed(centre - textSize * 0.5f, textSize);
    // The text is centred a little above the panel's middle, then shifted by the offset that keeps
    // its rectangle inside the room above the buttons.
    PlaceEntity(text, centre + OffsetToKeepInside(placed, room));
}

void OnConfirmButton(VariantList* list)
{
    Entity* button = ClickedEntity(list);
    Entity* image = button ? button->GetParent() : nullptr;
    Entity* menu = image ? image->GetParent() : nullptr;
    // A click whose button has no image and panel above it is ignored.
    if (!menu)
        return;
    LogMenuClick(list);
    FadeEntityOut(menu, true, 300, 0, GetPreferredTiming());
    // The panel is deleted kMenuLeaveMs later through its "OnDelete", after the fade; its buttons
    // are disabled at once, so a second click cannot answer again.
    MessageManagerInstance()->CallEntityFunctionLater(menu, kMenuLeaveMs, "OnDelete", nullptr, GetPreferredTiming());
    DisableEntityButtons(menu, true);
    GiveUpBackKey(menu);

    if (Entity* darken = Root()->FindEntityByName(kDarkenName))
    {
        // The fading shade keeps no finger from the screen coming back under it.
        for (Entity* overlay : darken->GetChildren())
            overlay->DeleteComponentByName("TouchHandlerArcade");
        AddScreenFade(darken, 0.0f, 0.0f, 400, true);
        // The shade fades to clear over 400 ms and is deleted once that time has passed.
        DeleteEntityLater(darken, 400, GetPreferredTiming());
        // Nameless at once, so the next question may open while this one fades.
        darken->SetName("");
    }

    const std::string key = button->GetName();
    if (key == "url")
    {
        const std::string url = button->GetVar("url")->GetString();
        DebugLog("Launch url: %s", url.c_str());
        OpenWithShell(url);
        RestoreCallerFocus(button);
    }
    else if (key == "cancel")
        RestoreCallerFocus(button);
    else if (Entity* opener = RestoreCallerFocus(button))
    {
        VariantList args{Variant(key), Variant(opener)};
        (*opener->GetFunction(key))(&args);
    }
}
