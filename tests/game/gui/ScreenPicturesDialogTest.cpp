// Pictures of a server dialog's OK and Cancel boxes and of the options menu's skin swatches.
#include <string>

#include "source/gui/GenericDialog.h"
#include "tests/game/gui/ScreenPicturesTest.h"
#include "vantor/core/EntityComponent.h"

TEST_F(ScreenPicturesTest, DialogShowsItsOkAndCancelBoxes)
{
    EnterWorld();
    Entity* dialog = CreateGenericDialog(Find("WorldSpecificGUI"),
                                         "add_label|big|Shop|left|\nadd_textbox|Pick what you want.|left|\n"
                                         "end_dialog|shop|Cancel|OK|\n");
    ASSERT_NE(dialog, nullptr);
    // It opens over 1000 ms.
    Frames(1500);
    Entity* ok = dialog->FindEntityByName("button_ok");
    Entity* cancel = dialog->FindEntityByName("button_cancel");
    ASSERT_NE(ok, nullptr);
    ASSERT_NE(cancel, nullptr);
    Render();
    CheckPicture("dialog", {
                               // 0xCCB887FF
                               {"the box of OK", BoxMarginUnderText(ok), ScreenRgb(135, 184, 204)},
                               // 0x04CCFDFF
                               {"the box of Cancel", BoxMarginUnderText(cancel), ScreenRgb(253, 204, 4)},
                           });
}

TEST_F(ScreenPicturesTest, OptionsMenuShowsSkinSwatchesInTheirColours)
{
    PressAtRest(Find("MainMenu")->FindEntityByName("Options"));
    Frames(1000);
    Entity* menu = Find("OptionsMenu");
    ASSERT_NE(menu, nullptr);
    Entity* content = menu->FindEntityByName("scroll_child");
    ASSERT_NE(content, nullptr);
    // The swatches fill the end of the page: scroll it to the end, as dragging the bar there does.
    EntityComponent* scroll = menu->FindEntityByName("scroll")->FindComponentByName("Scroll");
    ASSERT_NE(scroll, nullptr);
    VariantList toTheEnd{Variant(Vector2(0, 1))};
    (*scroll->GetFunction("SetProgress"))(&toTheEnd);
    Frame(16);
    Entity* swatch19 = content->FindEntityByName("19");
    Entity* swatch24 = content->FindEntityByName("24");
    ASSERT_NE(swatch19, nullptr);
    ASSERT_NE(swatch24, nullptr);
    Render();
    CheckPicture("options", {
                                // 0x2A8A41FF
                                {"swatch 19", PointIn(swatch19, 0.5f, 0.5f), ScreenRgb(65, 138, 42)},
                                // 0x2B4BD7FF
                                {"swatch 24", PointIn(swatch24, 0.5f, 0.5f), ScreenRgb(215, 75, 43)},
                            });
}
