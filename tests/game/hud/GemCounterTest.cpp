/*
 * Checks the HUD gem counter. It covers the comma-grouped count it shows, how it counts up toward
 * a new total a fifth per frame with a sound tick for each new number, and how a total from the
 * server jumps there instead. It also checks that the game logic keeps the count without the
 * counter entity. Totals arrive as "OnSetBux" remote calls handled by the game logic. PickUpTo
 * changes the total while "BuxEnt" carries another name, so the counter has to count toward it.
 */
#include <cstdint>
#include <string>

#include "source/gui/GemCounter.h"
#include "tests/game/Component/GameLogicTestSupport.h"
#include "tests/game/hud/HudTestSupport.h"

class GemCounterTest : public HudTest
{
protected:
    void SetUp() override
    {
        HudTest::SetUp();
        EnterWorld();
        // Steady 20 ms frames: the game timer's frame step settles at 1.
        Frames(60);
        // With a frame step of 1, one 20 ms frame moves the count by one fifth in the counting
        // test.
        ASSERT_FLOAT_EQ(App()->GetGameTimer().GetFrameStep(), 1.0f);
    }
    void SetBux(int32_t gems) { Logic()->HandleUpdatePacket(RemoteCallRecord(RemoteCall("OnSetBux").Int32(1, gems))); }
    // The count changes as a pickup changes it: the counter is not told, it counts toward the new total.
    void PickUpTo(int32_t gems)
    {
        Entity* bux = Find("BuxEnt");
        // The update arrives while the entity carries another name; once restored and marked
        // unfinished, the counter counts toward the new total.
        bux->SetName("BuxEntAway");
        SetBux(gems);
        bux->SetName("BuxEnt");
        GetRenderBux()->SetFinished(false);
    }
    uint32_t NextSoundTick() { return GetRenderBux()->GetVar("nextSoundTick")->GetUint32(); }
};

// The count comes with the game's entry, before any world and its HUD exist.
TEST_F(HudTest, TheGemCounterShowsTheCountSetBeforeItWasBuilt)
{
    // The count arrives before EnterWorld builds the counter, which still shows it, grouped as
    // 1,234.
    Logic()->HandleUpdatePacket(RemoteCallRecord(RemoteCall("OnSetBux").Int32(1, 1234)));
    EnterWorld();
    ASSERT_NE(GetRenderBux(), nullptr);
    EXPECT_EQ(GetRenderBux()->GetText(), "1,234");
}

TEST_F(GemCounterTest, CountsUpAFifthPerFrameAndTingsAtMostEveryFiftyMs)
{
    RenderBuxComponent* bux = GetRenderBux();
    ASSERT_NE(bux, nullptr);
    SetBux(0);
    PickUpTo(3);
    Frame(20);
    // After one 20 ms frame the shown value is 0.2 and the text shows 0; after five frames it
    // reaches 1.0 and shows 1.
    EXPECT_NEAR(bux->GetShownValue(), 0.2, 1e-9);
    EXPECT_EQ(bux->GetText(), "0");
    Frames(4);
    EXPECT_NEAR(bux->GetShownValue(), 1.0, 1e-9);
    EXPECT_EQ(bux->GetText(), "1");
    const uint32_t firstTing = NextSoundTick();
    EXPECT_NE(firstTing, 0u);
    uint32_t tings = 1;
    uint32_t last = firstTing;
    for (int i = 0; i < 20; i++)
    {
        Frame(20);
        if (NextSoundTick() != last)
        {
            // Each new tick is at least 50 ms after the one before.
            EXPECT_GE(NextSoundTick() - last, 50u);
            last = NextSoundTick();
            tings++;
        }
    }
    EXPECT_EQ(bux->GetText(), "3");
    EXPECT_TRUE(bux->IsFinished());
    // Counting 0 to 3 at a fifth per frame gives a new number every 5 frames, 100 ms at 20 ms
    // frames: three ticks in all.
    EXPECT_EQ(tings, 3u) << "one ting per new number, 100 ms apart";
}

TEST_F(GemCounterTest, GroupsDigitsInThrees)
{
    const struct
    {
        int64_t value;
        const char* text;
    } cases[] = {{0, "0"}, {999, "999"}, {1000, "1,000"}, {1234567, "1,234,567"}, {2147483647, "2,147,483,647"}};
    for (const auto& c : cases)
        EXPECT_EQ(FormatCountWithCommas(c.value), c.text);
    SetBux(1234567);
    EXPECT_EQ(GetRenderBux()->GetText(), "1,234,567");
}

TEST_F(GemCounterTest, CountNearTheTopOfTheRangeFinishes)
{
    SetBux(2147483000);
    PickUpTo(2147483647);
    RenderBuxComponent* bux = GetRenderBux();
    // Stops once the counter finishes, with 4000 frames as the bound.
    for (int i = 0; i < 4000 && !bux->IsFinished(); i++)
        Frame(20);
    EXPECT_TRUE(bux->IsFinished());
    EXPECT_EQ(bux->GetText(), "2,147,483,647");
}

TEST_F(GemCounterTest, ServerTotalDuringACountJumpsWithoutATing)
{
    SetBux(0);
    PickUpTo(50);
    Frames(10);
    RenderBuxComponent* bux = GetRenderBux();
    const uint32_t tick = NextSoundTick();
    // A server total in the middle of a count shows at once and schedules no tick.
    SetBux(500);
    EXPECT_EQ(bux->GetText(), "500");
    Frames(10);
    EXPECT_EQ(bux->GetText(), "500");
    EXPECT_EQ(NextSoundTick(), tick);
}

TEST_F(GemCounterTest, WithoutTheEntityThereIsNoCounter)
{
    Find("BuxEnt")->MarkForDeletion();
    Frame(1);
    EXPECT_EQ(GetRenderBux(), nullptr);
    SetBux(7);
    // The game logic still stores the total when no counter exists.
    EXPECT_EQ(Logic()->GetGems(), 7u);
}
