// Pictures of the HUD in a world's place: the MENU and CHAT art, the fist in quick slot 0, and a warning in the
// console window.
#include <string>
#include <vector>

#include "source/gui/ConsoleLoggers.h"
#include "tests/game/gui/ScreenPicturesTest.h"
#include "tests/support/SheetArt.h"
#include "tests/support/server/ItemDataWriter.h"
#include "tests/support/server/TestItems.h"
#include "tools/common/ByteIO.h"
#include "tools/common/LocalPageFrames.h"
#include "tools/localserver/LocalItems.h"
#include "vantor/core/BaseApp.h"
#include "vantor/core/EntityComponent.h"
#include "vantor/media/QVFont.h"

namespace
{
// The HUD art's light symbols and the rim in the HUD border colour.
constexpr uint32_t kHudLight = ScreenRgb(244, 244, 236);
constexpr uint32_t kHudRim = ScreenRgb(135, 184, 204);
// The font's colours of "`4" (the warning prefix) and "`o" (console text).
constexpr uint32_t kWarningRed = ScreenRgb(255, 45, 45);
constexpr uint32_t kConsoleText = ScreenRgb(252, 230, 186);

// The middle of the fist's picture on the item sheet, as its source art has it.
uint32_t FistMiddle()
{
    return SheetPixel(LoadSheetArt("tiles_page1"), kPageFist.x, kPageFist.y, 16, 16);
}

int CountNear(const ScreenPicture& picture, const Rect& area, uint32_t color)
{
    int count = 0;
    for (int y = int(area.top); y < int(area.bottom); y++)
        for (int x = int(area.left); x < int(area.right); x++)
            if (NearColor(picture.At(x, y), color, 6))
                count++;
    return count;
}
}  // namespace

class ScreenPicturesHudTest : public ScreenPicturesTest
{
protected:
    void SetUp() override
    {
        ScreenPicturesTest::SetUp();
        if (HasFatalFailure())
            return;
        // The local server's item table and the fist's sheet, as a first logon leaves them in the download cache.
        const std::vector<uint8_t> items = ItemDataWriter::Write(LocalItems(false));
        ASSERT_TRUE(App()->GetItemInfoManager().Load(items.data(), items.size()));
        std::vector<uint8_t> sheet;
        std::string error;
        ASSERT_TRUE(ReadFileBytes(std::string(VANTOR_TOOLS_DIR) + "/localserver_content/game/tiles_page1.qvtex",
                                  &sheet, &error))
            << error;
        ASSERT_TRUE(WriteFileBytes(Dir() + "cache/game/tiles_page1.qvtex", sheet, &error)) << error;
        App()->GetGameLogic()->GetPlayerItems().AddItem(int32_t(TestItem::Fist), 1);
        EnterWorld();
        // The tool bar slides up and the buttons fade in over 1200 ms.
        Frames(1500);
    }
};

TEST_F(ScreenPicturesHudTest, MenuChatAndTheFistInQuickSlotZero)
{
    Entity* menu = Find("MENU");
    Entity* chat = Find("CHAT");
    Entity* slot = Find("Tool0");
    ASSERT_NE(menu, nullptr);
    ASSERT_NE(chat, nullptr);
    ASSERT_NE(slot, nullptr);
    ASSERT_EQ(App()->GetGameLogic()->GetQuickSlotItem(0), int32_t(TestItem::Fist));
    Render();
    // Points in the art's own pixels (MENU 128 x 64, CHAT 128 x 128), each well inside its shape.
    CheckPicture("hud", {
                            {"the top bar of MENU", PointIn(menu, 64.0f / 128, 19.5f / 64), kHudLight},
                            {"the middle dot of CHAT", PointIn(chat, 64.0f / 128, 57.0f / 128), kHudLight},
                            {"the rim of CHAT's tail", PointIn(chat, 40.0f / 128, 98.0f / 128), kHudRim},
                            {"the fist's icon in quick slot 0", PointIn(slot, 0.5f, 0.5f), FistMiddle()},
                        });
}

TEST_F(ScreenPicturesHudTest, WarningShowsItsPrefixInTheConsoleWindow)
{
    LogWarning("the sky is %s", "falling");
    Frame(16);
    Entity* log = Find("ConsoleLog");
    ASSERT_NE(log, nullptr);
    EntityComponent* display = log->FindComponentByName("LogDisplay");
    ASSERT_NE(display, nullptr);
    QVFont* font = BaseAppInstance()->GetFont(int32_t(display->GetVar("font")->GetUint32()));
    ASSERT_NE(font, nullptr);
    const float scale = display->GetVar("fontScale")->GetFloat();
    Render();
    const ScreenPicture picture = CheckPicture("console_warning", {});

    // The lines start at the display's left edge; the prefix and the message share the one warning line.
    const Rect area = ScreenRect(log);
    const float prefixRight = area.left + font->MeasureTextSize("WARNING: ", scale).x;
    const float messageRight = prefixRight + font->MeasureTextSize("the sky is falling", scale).x;
    const Rect prefix(area.left, area.top, prefixRight, area.bottom);
    const Rect message(prefixRight, area.top, messageRight, area.bottom);
    // At least a pixel for each letter of "WARNING:".
    EXPECT_GE(CountNear(picture, prefix, kWarningRed), 8) << "the prefix in red";
    EXPECT_GE(CountNear(picture, message, kConsoleText), 8) << "the message in the console's text colour";
    EXPECT_EQ(CountNear(picture, message, kWarningRed), 0) << "no red after the prefix";
}
