#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/game/Avatar/AvatarTestSupport.h"

namespace
{
// 40 x 20 tiles with a dirt floor on row 15 (top at 480): a 20 x 30 avatar stands at y = 450.
class AvatarPhysicsTest : public AvatarFixture
{
protected:
    void SetUp() override
    {
        AvatarFixture::SetUp();
        std::vector<ServerTile> tiles(40 * 20);
        tiles[10 + 14 * 40].foreground = Id(TestItem::Spikes);  // beside the path: x 320..352
        tiles[30 + 15 * 40].foreground = Id(TestItem::Spikes);  // in the floor: x 960..992
        tiles[5 + 10 * 40].foreground = Id(TestItem::Spikes);   // a ceiling: x 160..192, y 320..352
        tiles[15 + 12 * 40].foreground = Id(TestItem::Dirt);    // a wall piece: x 480..512, y 384..416
        tiles[20 + 13 * 40].foreground = Id(TestItem::Ledge);   // a one-way ledge: x 640..672, top at 416
        LoadFloor(40, 20, 15, &tiles);
    }

    void Frame() { Run(1000.0 / 60); }
};

TEST_F(AvatarPhysicsTest, FallReachesTheCapOf400At04Seconds)
{
    NetAvatar& avatar = AddAvatar(true, 100, 0);
    // 390 ms of 10 ms frames hold 23 whole steps.
    Run(390, 100);
    EXPECT_NEAR(avatar.GetSpeed().y, 383.33f, 0.01f);
    Run(10, 100);
    EXPECT_FLOAT_EQ(avatar.GetSpeed().y, 400);
    Run(100);
    EXPECT_FLOAT_EQ(avatar.GetSpeed().y, 400);
}

TEST_F(AvatarPhysicsTest, HeldJumpRisesAbout101AndAnEarlyReleaseLess)
{
    NetAvatar& held = AddAvatar(true, 100, 450);
    Frame();
    EXPECT_TRUE(held.IsOnGround());
    held.SetJump(true);
    float top = 450;
    for (int i = 0; i < 40; i++)
    {
        Frame();
        top = std::min(top, held.GetPos().y);
    }
    // 450² / 2000 = 101 in continuous time; the first step moves at the full jump speed, adding 3.75.
    EXPECT_NEAR(450 - top, 105, 1.5f);
    bool jumpSent = false;
    for (const FakeAvatarEnvironment::SentState& state : env.states)
        jumpSent = jumpSent || (state.bytes[12] & 0x80) != 0;
    EXPECT_TRUE(jumpSent);

    NetAvatar& released = AddAvatar(true, 300, 450);
    Frame();
    released.SetJump(true);
    Run(100);
    released.SetJump(false);
    const float before = released.GetSpeed().y;
    Frame();
    // Rising without the key: 6000 a second.
    EXPECT_NEAR(released.GetSpeed().y - before, 100, 0.01f);
    top = 450;
    for (int i = 0; i < 40; i++)
    {
        Frame();
        top = std::min(top, released.GetPos().y);
    }
    EXPECT_LT(450 - top, 60);
    EXPECT_GT(450 - top, 30);
}

TEST_F(AvatarPhysicsTest, AHeldJumpRisesThroughALedgeOnceAndLandsOnIt)
{
    NetAvatar& avatar = AddAvatar(true, 645, 450);
    Frame();
    avatar.SetJump(true);
    // Up through the ledge to about 345 in 0.45 s, back down onto it (feet at 416) by about 0.75 s.
    float top = 450;
    for (int i = 0; i < 40; i++)
    {
        Frame();
        top = std::min(top, avatar.GetPos().y);
    }
    EXPECT_EQ(env.CountSounds("audio/jump.wav"), 1);
    EXPECT_NEAR(450 - top, 105, 1.5f);
    avatar.SetJump(false);
    Run(500);
    EXPECT_EQ(avatar.GetPos().y, 386);
    EXPECT_TRUE(avatar.IsOnGround());
}

TEST_F(AvatarPhysicsTest, TheMapsLeftRightAndBottomEdgesBlockLikeSolidTiles)
{
    // 10 x 6 tiles (320 x 192) with a floor on row 5 (top at 160) and nothing at either side above it.
    LoadFloor(10, 6, 5);
    NetAvatar& avatar = AddAvatar(true, 40, 130);
    env.left = true;
    Run(1000);
    EXPECT_EQ(avatar.GetPos(), Vector2(0, 130));
    EXPECT_TRUE(avatar.IsOnGround());
    env.left = false;
    env.right = true;
    Run(2000);
    EXPECT_EQ(avatar.GetPos(), Vector2(300, 130));
    env.right = false;

    // Without a floor the bottom edge is the ground: the avatar lands on it and can jump from it.
    LoadEmpty(10, 6);
    Run(1000);
    EXPECT_EQ(avatar.GetPos(), Vector2(300, 162));
    EXPECT_TRUE(avatar.IsOnGround());
    avatar.SetJump(true);
    Run(200);
    EXPECT_LT(avatar.GetPos().y, 120);
}

TEST_F(AvatarPhysicsTest, WalkingCapsAt250AndFrictionStopsWithoutOvershoot)
{
    NetAvatar& avatar = AddAvatar(true, 500, 450);
    env.right = true;
    // At the cap friction takes the step, so the speed swings between 230 and 250, never above.
    float fastest = 0;
    for (int i = 0; i < 30; i++)
    {
        Frame();
        fastest = std::max(fastest, avatar.GetSpeed().x);
    }
    EXPECT_FLOAT_EQ(fastest, 250);
    EXPECT_TRUE(avatar.GetSpeed().x == 250 || avatar.GetSpeed().x == 230) << avatar.GetSpeed().x;
    EXPECT_FALSE(avatar.IsFacingLeft());
    env.right = false;
    float slowest = 1000;
    for (int i = 0; i < 20; i++)
    {
        Frame();
        slowest = std::min(slowest, avatar.GetSpeed().x);
    }
    EXPECT_EQ(slowest, 0);
    env.left = true;
    Run(500);
    EXPECT_LE(avatar.GetSpeed().x, -230);
    EXPECT_TRUE(avatar.IsFacingLeft());
}

TEST_F(AvatarPhysicsTest, BouncedInputHas15PercentAndNoFriction)
{
    NetAvatar& avatar = AddAvatar(true, 600, 100);
    avatar.SetBounced(true);
    avatar.SetSpeed(Vector2(100, 0));
    env.right = true;
    Frame();
    EXPECT_FLOAT_EQ(avatar.GetSpeed().x, 103);
    // Bounced gravity: 5250 a second.
    EXPECT_FLOAT_EQ(avatar.GetSpeed().y, 87.5f);
    env.right = false;
    Frame();
    EXPECT_FLOAT_EQ(avatar.GetSpeed().x, 103);
}

struct HazardRow
{
    const char* name;
    Vector2 pos;
    Vector2 speed;
    bool bounced;
    Vector2 expectedSpeed;
};

class HazardTable : public AvatarPhysicsTest, public ::testing::WithParamInterface<HazardRow>
{};

TEST_P(HazardTable, OneStepAgainstTheTile)
{
    const HazardRow& row = GetParam();
    NetAvatar& avatar = AddAvatar(true, row.pos.x, row.pos.y);
    avatar.SetSpeed(row.speed);
    avatar.SetBounced(row.bounced);
    Frame();
    EXPECT_NEAR(avatar.GetSpeed().x, row.expectedSpeed.x, 0.001f);
    EXPECT_NEAR(avatar.GetSpeed().y, row.expectedSpeed.y, 0.001f);
}

// Speeds are those after gravity and friction of the step: a walk of 100 loses 20 to friction first.
INSTANTIATE_TEST_SUITE_P(
    Rows, HazardTable,
    ::testing::Values(HazardRow{"SideSlowRaisedTo300", {300, 450}, {100, 0}, false, {-300, 0}},
                      HazardRow{"SideFastKeepsItsSpeed", {300, 450}, {400, 0}, false, {-380, 0}},
                      HazardRow{"SideWhileBouncedNotRaised", {300, 430}, {100, 0}, true, {-100, 87.5f}},
                      HazardRow{"FromAboveThrowsUp", {965, 450}, {0, 0}, false, {300, -800}},
                      HazardRow{"FromBelowStopsTheRise", {165, 353}, {0, -300}, false, {300, 1}},
                      HazardRow{"BouncedIntoSolidNearlyStops", {459, 390}, {200, 0}, true, {-2, 87.5f}}),
    [](const ::testing::TestParamInfo<HazardRow>& info) { return std::string(info.param.name); });

TEST_F(AvatarPhysicsTest, LedgeGraceAllowsOneJumpJustAfterLeavingTheGround)
{
    NetAvatar& walkedOff = AddAvatar(true, 100, 300);
    walkedOff.SetOnGround(true);
    walkedOff.SetJump(true);
    Frame();
    EXPECT_FLOAT_EQ(walkedOff.GetSpeed().y, -450);

    NetAvatar& falling = AddAvatar(true, 200, 300);
    falling.SetJump(true);
    Run(50);
    EXPECT_GT(falling.GetSpeed().y, 0);
}

// A block to start on (row 13, columns 0..6), a one-way ledge (row 12, columns 9..12), the floor (row 15).
class FrameRateTest : public AvatarFixture
{
protected:
    void SetUp() override
    {
        AvatarFixture::SetUp();
        std::vector<ServerTile> tiles(40 * 20);
        for (int x = 0; x <= 6; x++)
            tiles[x + 13 * 40].foreground = Id(TestItem::Dirt);
        for (int x = 9; x <= 12; x++)
            tiles[x + 12 * 40].foreground = Id(TestItem::Ledge);
        LoadFloor(40, 20, 15, &tiles);
    }

    struct Result
    {
        Vector2 end;
        std::vector<float> apexes;
        bool landedOnLedge = false;
    };

    Result RunTimeline(double fps)
    {
        NetAvatar& avatar = AddAvatar(true, 20, 386);
        struct Change
        {
            int ms;
            int key;  // 0 right, 1 jump
            bool down;
        };
        // Walk, a held jump onto the ledge, stop, walk off its end to the floor, a jump released early.
        const std::vector<Change> timeline = {{0, 0, true},     {300, 1, true},  {800, 1, false}, {1400, 0, false},
                                              {1800, 0, true},  {2600, 1, true}, {2700, 1, false}};
        Result result;
        float top = 0;
        bool rising = false;
        for (int t = 0; t < 3000; t += 100)
        {
            for (const Change& change : timeline)
                if (change.ms == t)
                {
                    if (change.key == 0)
                        env.right = change.down;
                    else
                        avatar.SetJump(change.down);
                }
            const int frames = static_cast<int>(std::lround(100 / (1000.0 / fps)));
            for (int i = 0; i < frames; i++)
            {
                Run(1000.0 / fps, fps);
                const float y = avatar.GetPos().y;
                if (avatar.GetSpeed().y < 0)
                {
                    top = rising ? std::min(top, y) : y;
                    rising = true;
                }
                else if (rising)
                {
                    rising = false;
                    result.apexes.push_back(std::min(top, y));
                }
                if (y == 354 && avatar.IsOnGround())
                    result.landedOnLedge = true;
            }
        }
        result.end = avatar.GetPos();
        return result;
    }
};

TEST_F(FrameRateTest, SamePathAt30And60And500FramesASecond)
{
    const Result at60 = RunTimeline(60);
    m_avatars.clear();
    m_elapsedMs = 0;
    m_startMs = env.gameMs = env.systemMs = 20000;
    const Result at30 = RunTimeline(30);
    m_avatars.clear();
    m_elapsedMs = 0;
    m_startMs = env.gameMs = env.systemMs = 40000;
    const Result at500 = RunTimeline(500);

    EXPECT_TRUE(at60.landedOnLedge);
    ASSERT_EQ(at60.apexes.size(), 2u);
    for (const Result* other : {&at30, &at500})
    {
        EXPECT_NEAR(other->end.x, at60.end.x, 2);
        EXPECT_NEAR(other->end.y, at60.end.y, 2);
        ASSERT_EQ(other->apexes.size(), at60.apexes.size());
        for (size_t i = 0; i < at60.apexes.size(); i++)
            EXPECT_NEAR(other->apexes[i], at60.apexes[i], 2);
    }
    // It walked off the ledge's end back to the floor and jumped from there.
    EXPECT_GT(at60.apexes[1], 400);
}
}  // namespace
