#include "source/gui/ConfirmMenu.h"

#include <vector>

#include "source/gui/BackKey.h"
#include "source/gui/MenuBlocks.h"
#include "source/gui/MenuLayout.h"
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
                    float x, float y, float imageHeight, uint32_t fadeDelayMs, const std::string& extraText)
{
    Entity* image = AddImageEntity(menu, imageName, "interface/pop_up_button.qvtex", x, y);
    if (!image)
        return;
    ScaleEntityToSize(image, 200, imageHeight, false, false);
    RescaleEntityFrom1024x768(image, false);
    const Vector2 size = GetEntitySize(image);
    Entity* button = AddTextButton(image, key, 0.5f * size.x, 0.125f * size.y, "`w" + label, false);
    if (button)
    {
        SetEntityAlignment(button, static_cast<uint32_t>(Alignment::TopCenter));
        button->GetFunction("OnButtonSelected")->Connect(&OnConfirmButton);
        button->GetVar("url")->Assign(extraText);
    }
    FadeEntityIn(image, true, 300, fadeDelayMs, 1.0f, GetPreferredTiming());
}
}  // namespace

Entity* CreateConfirmMenu(Entity* opener, const std::string& message, const std::string& extraText,
                          const std::string& key1, const std::string& label1, const std::string& key2,
                          const std::string& label2, bool requireMoveMessages, const std::string& key3,
                          const std::string& label3)
{
    if (Root()->FindEntityByName(kDarkenName))
        return nullptr;
    Entity* gui = Root()->FindEntityByName("GUI");
    if (!gui)
        return nullptr;
    Entity* darken = gui->AddChild(new Entity(kDarkenName));
    if (Entity* overlay = AddScreenFade(darken, 0.0f, 0.7f, 400, false))
        overlay->AttachComponent(new TouchHandlerArcadeComponent());

    Entity* menu = AddImageEntity(gui, "ConfirmMenu", "interface/popup_bg.qvtex", 0, 0);
    if (!menu)
        return nullptr;
    ScaleEntityToSize(menu, 0.6f * GetScreenWidthF(), 0.6f * GetScreenHeightF(), false, false);
    const Vector2 size = GetEntitySize(menu);
    SetEntityPosition(menu,
                      Vector2(0.5f * GetScreenWidthF() - 0.5f * size.x, 0.5f * GetScreenHeightF() - 0.5f * size.y));
    menu->GetVar("finishMenuName")->Assign(opener ? opener->GetName() : std::string());
    if (requireMoveMessages)
        menu->GetVar("requireMoveMessages")->Assign(uint32_t(1));

    Entity* text = AddTextBox(menu, "pop_up_text", 0.5f * size.x, 0.5f * size.y + ScaleForLargeScreen(-17),
                              size.x - MapXFrom480(100), size.y, message, 1.0f, 0);
    SetEntityAlignment(text, static_cast<uint32_t>(Alignment::Center));
    FadeEntityIn(menu, true, 300, 0, 1.0f, GetPreferredTiming());

    const float y = MapYFrom768(350);
    const float imageHeight = ConfirmButtonImageHeight(GetScreenWidth(), GetScreenHeight());
    std::vector<std::pair<std::string, std::string>> buttons = {{key1, label1}};
    if (!key2.empty())
        buttons.push_back({key2, label2});
    if (!key2.empty() && !key3.empty())
        buttons.push_back({key3, label3});
    const std::vector<float> xs = ConfirmButtonXs(static_cast<int32_t>(buttons.size()));
    for (size_t i = 0; i < buttons.size(); i++)
        AddPopUpButton(menu, "button" + std::to_string(i + 1), buttons[i].first, buttons[i].second, xs[i], y,
                       imageHeight, ConfirmButtonFadeDelayMs(static_cast<int32_t>(i)), extraText);
    // Escape answers "cancel" when the question offers it; a question without one waits for its answer.
    TakeBackKey(menu, [menu] {
        if (Entity* cancel = menu->FindEntityByName("cancel"))
            SimulateClick(cancel, 0);
    });
    return menu;
}

void OnConfirmButton(VariantList* list)
{
    Entity* button = ClickedEntity(list);
    Entity* image = button ? button->GetParent() : nullptr;
    Entity* menu = image ? image->GetParent() : nullptr;
    if (!menu)
        return;
    LogMenuClick(list);
    FadeEntityOut(menu, true, 300, 0, GetPreferredTiming());
    MessageManagerInstance()->CallEntityFunctionLater(menu, kMenuLeaveMs, "OnDelete", nullptr, GetPreferredTiming());
    DisableEntityButtons(menu, true);
    GiveUpBackKey(menu);

    if (Entity* darken = Root()->FindEntityByName(kDarkenName))
    {
        // The fading shade keeps no finger from the screen coming back under it.
        for (Entity* overlay : darken->GetChildren())
            overlay->DeleteComponentByName("TouchHandlerArcade");
        AddScreenFade(darken, 0.0f, 0.0f, 400, true);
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
