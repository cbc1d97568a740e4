/*
 * Exercises TextManager, the speech and tile-text bubble manager, through injected surroundings.
 * The fixture supplies the clock m_now, an optional camera, a map from net id to box and an image
 * loader. Drawing goes to a SceneRecorder. Tests add bubbles, move m_now, call Update or Render,
 * and inspect GetBubbles or the recorded calls, so time passes only when a test changes m_now.
 */
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "source/Component/TextManager.h"
#include "source/render/WorldCamera.h"
#include "tests/game/GameTestSupport.h"
#include "tests/game/render/SceneRecorder.h"
#include "vantor/platform/ScreenScaling.h"

namespace
{
class BubbleTest : public ::testing::Test
{
protected:
    BubbleTest()
    {
        SetScreenSizeAndOrientation(1024, 768, 3);
        m_shelf.Add("game/gui_box.qvtex", 30, 30);
        m_shelf.Add("game/gui_box_white.qvtex", 30, 30);
        // A big map at zoom 1 without an avatar: the camera stays at the origin, screen = world.
        m_camera.Update(1024, 768, 1, 1, 1000, 1000, nullptr);
        TextManagerSurroundings s;
        // The lambdas capture this, so tests can change m_now, m_hasCamera and m_objects after
        // construction and TextManager sees the new values.
        s.now = [this] { return m_now; };
        s.camera = [this]() -> const WorldCamera* { return m_hasCamera ? &m_camera : nullptr; };
        // An unknown id returns false and leaves box untouched; the follow test shows the bubble
        // then stays at its last anchor.
        s.findNetObject = [this](int32_t netId, Rect& box) {
            auto it = m_objects.find(netId);
            if (it == m_objects.end())
                return false;
            box = it->second;
            return true;
        };
        s.loader = [this](const std::string& name) { return m_shelf.Load(name); };
        s.target = &m_scene;
        m_bubbles = std::make_unique<TextManager>(s);
        m_bubbles->Init();
    }
    const Bubble& Only()
    {
        EXPECT_EQ(m_bubbles->GetBubbles().size(), 1u);
        return m_bubbles->GetBubbles().front();
    }
    // Clears earlier calls so each check sees one frame's draws only.
    void Render()
    {
        m_scene.m_calls.clear();
        m_bubbles->Render();
    }

    GameAppScope m_app;
    ImageShelf m_shelf;
    SceneRecorder m_scene;
    WorldCamera m_camera;
    bool m_hasCamera = true;
    uint32_t m_now = 100000;
    std::map<int32_t, Rect> m_objects;
    std::unique_ptr<TextManager> m_bubbles;
};

// Lines live 70 ms per visible character, at least 4000: 10 gives 4000, 100 gives 7000. The 60
// characters between colour codes give 4200, not the 64 characters' 4480. Tile text gets 1000
// whatever its length.
TEST_F(BubbleTest, LineLivesByLengthWithoutColourCodes)
{
    struct Case
    {
        std::string text;
        bool tileText;
        uint32_t ms;
    };
    const Case cases[] = {
        {std::string(10, 'a'), false, 4000},
        {std::string(100, 'a'), false, 7000},
        {"`4" + std::string(60, 'a') + "``", false, 4200},
        {std::string(100, 'a'), true, 1000},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TextManager::LineLifeMs(c.text, c.tileText), c.ms) << c.text;
}

TEST_F(BubbleTest, FourLinesAtMostInAlternatingColours)
{
    m_objects[5] = Rect(200, 300, 220, 350);
    for (const char* line : {"one", "two", "three", "four", "five"})
        m_bubbles->AddBubble(5, line, 0, false);
    const Bubble& bubble = Only();
    ASSERT_EQ(bubble.lines.size(), 4u);
    EXPECT_EQ(bubble.lines.front().text, "two");
    // Oldest line "one" is dropped. The lines alternate between the `w and `7 codes, and each is
    // closed with `` and a newline.
    EXPECT_EQ(bubble.text, "`wtwo``\n`7three``\n`wfour``\n`7five``\n");

    // Replacing changes the last line only.
    m_bubbles->AddBubble(5, "six", 0, true);
    EXPECT_EQ(Only().text, "`wtwo``\n`7three``\n`wfour``\n`7six``\n");
}

TEST_F(BubbleTest, TheLatestSpeakerDrawsOnTop)
{
    m_objects[5] = Rect(200, 300, 220, 350);
    m_objects[6] = Rect(400, 300, 420, 350);
    m_bubbles->AddBubble(5, "first", 0, false);
    m_bubbles->AddBubble(6, "second", 0, false);
    // Speaking again moves speaker 5's bubble to the end of the list, drawn last, and appends to
    // its lines.
    m_bubbles->AddBubble(5, "again", 0, false);
    ASSERT_EQ(m_bubbles->GetBubbles().size(), 2u);
    EXPECT_EQ(m_bubbles->GetBubbles()[0].talkNetId, 6);
    EXPECT_EQ(m_bubbles->GetBubbles()[1].talkNetId, 5);
    EXPECT_EQ(m_bubbles->GetBubbles()[1].lines.size(), 2u);
}

TEST_F(BubbleTest, PlacedAboveItsAvatarAndHeldOnScreen)
{
    // "hello" measures 40 x 16: the rect is 42 x 18 from (-1, -1), centred over the avatar's top middle and
    // raised by 43 + 15 above it.
    struct Case
    {
        float avatarLeft;
        int32_t kind;
        int32_t left;
        int32_t top;
    };
    // For the avatar at 500, 510 - 21 - 1 = 488. At -10 the rect would start at -22, so it moves
    // to 0; at -110 it would start at -122 and moves only 42, to -80. At 1000 it moves left until
    // its right edge is 1024, giving 982; at 1100 it moves left by 42, from 1088 to 1046.
    const Case cases[] = {
        {500, 0, 488, 223},   // on screen: sx 510 - 21, and the rect starts one to the left of that
        {-10, 0, 0, 223},     // a little off the left edge: moved fully on
        {-110, 0, -80, 223},  // far off the left: moved by its width only
        {-110, 1, 0, 223},    // kind 1 moves any distance
        {1000, 0, 982, 223},  // a little off the right edge: moved fully on
        {1100, 0, 1046, 223}, // far off the right: moved left by its width only
        // Pixels beyond the int32 range stop at its ends (2147483647 and -2147483648), then as above.
        {3e9f, 0, 2147483647 - 22 - 42, 223},
        {-3e9f, 0, -2147483647 - 1 - 22 + 42, 223},
    };
    for (const Case& c : cases)
    {
        m_bubbles->Clear();
        m_objects[5] = Rect(c.avatarLeft, 300, c.avatarLeft + 20, 350);
        m_bubbles->AddBubble(5, "hello", c.kind, false);
        const Bubble& bubble = Only();
        EXPECT_EQ(bubble.rect.left, c.left) << "avatar at " << c.avatarLeft << " kind " << c.kind;
        // 223 = 300 - 43 - 15 - 18 - 1, the avatar top raised by the offsets, the rect height and
        // the one-pixel margin.
        EXPECT_EQ(bubble.rect.top, c.top) << "avatar at " << c.avatarLeft;
        EXPECT_EQ(bubble.rect.Width(), 42);
        EXPECT_EQ(bubble.rect.Height(), 18);
    }

    // A bubble above the top of the screen comes down by at most its height.
    m_bubbles->Clear();
    m_objects[5] = Rect(500, 40, 520, 90);
    m_bubbles->AddBubble(5, "hello", 0, false);
    // 40 - 58 - 18 - 1 = -37, moved down by the height 18 to -19.
    EXPECT_EQ(Only().rect.top, -19) << "from -37 down by 18";
}

TEST_F(BubbleTest, FollowsItsAvatarAndStaysWhereItWasLastSeen)
{
    m_objects[5] = Rect(500, 300, 520, 350);
    m_bubbles->AddBubble(5, "hello", 0, false);
    m_objects[5] = Rect(600, 300, 620, 350);
    // Update re-reads the box, so the anchor becomes its top middle, (600 + 620) / 2 and 300.
    m_bubbles->Update();
    EXPECT_EQ(Only().anchor, Vector2(610, 300));
    m_objects.erase(5);
    m_bubbles->Update();
    EXPECT_EQ(Only().anchor, Vector2(610, 300));
}

TEST_F(BubbleTest, ATileTextSetAgainWithinItsSecondLastsOneMoreSecond)
{
    m_bubbles->SetTileText(3, 2, 10, "A sign");
    const Bubble* bubble = &Only();
    // 23 equals 3 + 2 × 10 from the first three arguments; the key identifies the tile's bubble
    // when it is set again.
    EXPECT_EQ(bubble->tileKey, 23);
    EXPECT_EQ(bubble->anchor, Vector2(112, 64));
    ASSERT_EQ(bubble->lines.size(), 1u);
    EXPECT_EQ(bubble->lines[0].startTime, 100000u);
    EXPECT_EQ(bubble->lines[0].endTime, 101000u);

    m_now = 100500;
    m_bubbles->SetTileText(3, 2, 10, "A sign");
    bubble = &Only();
    ASSERT_EQ(bubble->lines.size(), 1u);
    EXPECT_EQ(bubble->lines[0].startTime, 100000u) << "no restart within its life";
    // Set again before 101000, only the end moves to now + 1000 = 101500.
    EXPECT_EQ(bubble->lines[0].endTime, 101500u);

    // Expired but not yet removed: it starts again.
    m_now = 102000;
    // At 102000 the line ended at 101500 and no Update has removed it, so it restarts at 102000
    // and ends at 103000.
    m_bubbles->SetTileText(3, 2, 10, "A sign");
    bubble = &Only();
    EXPECT_EQ(bubble->lines[0].startTime, 102000u);
    EXPECT_EQ(bubble->lines[0].endTime, 103000u);

    m_now = 103001;
    m_bubbles->Update();
    EXPECT_TRUE(m_bubbles->GetBubbles().empty());
}

TEST_F(BubbleTest, FadesInOverItsFirst300MsAndOutOverItsLastSecond)
{
    m_objects[5] = Rect(500, 300, 520, 350);
    m_now = 0;
    m_bubbles->AddBubble(5, "hello", 0, false);  // 0 to 4000
    m_now = 1000;
    m_bubbles->AddBubble(5, "there", 0, false);  // 1000 to 5000
    ASSERT_EQ(Only().firstStart, 0u);
    ASSERT_EQ(Only().lastEnd, 5000u);
    struct Case
    {
        uint32_t now;
        int32_t alpha;  // -1: nothing drawn
    };
    // 150 ms into the 300 ms fade-in gives 255 × 150 / 300 = 127, truncated. 4500 is halfway
    // through the last second before 5000, giving 127 again. At 20 and 4950 the fade is too faint
    // and nothing is drawn.
    const Case cases[] = {{0, -1}, {20, -1}, {150, 127}, {300, 255}, {4000, 255}, {4500, 127}, {4950, -1}};
    for (const Case& c : cases)
    {
        m_now = c.now;
        Render();
        if (c.alpha < 0)
        {
            EXPECT_TRUE(m_scene.m_calls.empty()) << "at " << c.now;
            continue;
        }
        ASSERT_EQ(m_scene.m_calls.size(), 2u) << "at " << c.now;
        const SceneCall& box = m_scene.m_calls[0];
        EXPECT_EQ(box.what, "box");
        EXPECT_EQ(box.image, "game/gui_box_white.qvtex");
        EXPECT_EQ(box.color, 0x9F7D2700u | uint32_t(c.alpha)) << "at " << c.now;
        EXPECT_EQ(box.frameColor, 0xFBE3A500u | uint32_t(c.alpha));
        const Rect& text = m_scene.m_calls[1].dst;
        // The box grows the text rectangle by 10 on the left, top and right, and by 13 at the
        // bottom.
        EXPECT_EQ(box.dst, Rect(text.left - 10, text.top - 10, text.right + 10, text.bottom + 13));
        EXPECT_EQ(m_scene.m_calls[1].color, 0xFFFFFF00u | uint32_t(c.alpha));
    }
}

TEST_F(BubbleTest, WithoutACameraNothingIsPlacedOrDrawnButLinesStillExpire)
{
    m_hasCamera = false;
    m_objects[5] = Rect(500, 300, 520, 350);
    m_bubbles->AddBubble(5, "hello", 0, false);
    m_now += 1000;
    Render();
    EXPECT_TRUE(m_scene.m_calls.empty());
    // The line added at 100000 lives 4000 ms, so at 101000 it survives and at 104001 Update
    // removes it, even without a camera.
    m_bubbles->Update();
    EXPECT_EQ(m_bubbles->GetBubbles().size(), 1u);
    m_now += 3001;
    m_bubbles->Update();
    EXPECT_TRUE(m_bubbles->GetBubbles().empty());
}
}  // namespace
