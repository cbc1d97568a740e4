/*
 * Tests how a remote avatar follows the state packets it receives. Each test builds a packet with
 * State, hands it over with Deliver (which stamps the arrival time), then moves the system clock
 * with At and runs one Update. It then checks position, speed, pose, sounds, pending flags or log
 * lines. The cases cover interpolation with a snap after 400 ms, direct placement for far or reset
 * states, walls that depend on the view and graphic detail, event flags that play once even when
 * states outrun frames, dropped malformed states, and punches applied to the local avatar.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "tests/game/Avatar/AvatarTestSupport.h"
#include "tests/support/LogCapture.h"

namespace
{
// A remote avatar at (100, 100) in a 40 x 20 map with a wall at column 5 (x 160..192) on rows 2..5.
class AvatarReceiverTest : public AvatarFixture
{
protected:
    void SetUp() override
    {
        AvatarFixture::SetUp();
        std::vector<ServerTile> tiles(40 * 20);
        for (int y = 2; y <= 5; y++)
            tiles[5 + y * 40].foreground = Id(TestItem::Dirt);
        LoadFloor(40, 20, 15, &tiles);
    }

    // Speeds default to zero, and tile -1 on both axes means no tile target; the punch and place
    // cases overwrite those coordinates.
    static KrellUpdatePacket State(float x, float y, uint32_t flags = 0, float sx = 0, float sy = 0)
    {
        KrellUpdatePacket state;
        state.x = x;
        state.y = y;
        state.speedX = sx;
        state.speedY = sy;
        state.flags = flags;
        state.tileX = -1;
        state.tileY = -1;
        return state;
    }

    // Moves the system clock on and updates the avatar once.
    void At(NetAvatar& avatar, uint32_t msAfterState)
    {
        // The offset counts from the last Deliver, so a row can name its time as milliseconds
        // after the state arrived.
        env.systemMs = m_stateTime + msAfterState;
        avatar.Update();
    }

    void Deliver(NetAvatar& avatar, const KrellUpdatePacket& state)
    {
        // This becomes the base time for At; a second Deliver before any At moves the base
        // forward.
        m_stateTime = env.systemMs;
        avatar.OnStatePacket(state);
    }

    uint32_t m_stateTime = 0;
    LogCapture log;
};

struct InterpolationRow
{
    const char* name;
    Vector2 target;
    uint32_t ms;
    Vector2 expected;
};

class InterpolationTable : public AvatarReceiverTest, public ::testing::WithParamInterface<InterpolationRow>
{};

TEST_P(InterpolationTable, FollowsTheState)
{
    const InterpolationRow& row = GetParam();
    NetAvatar& avatar = AddAvatar(false, 100, 100);
    // The expected points follow the 80, 40 gap from (100, 100) to the target, not the packet's
    // 30, 40 speed. At 100 ms the avatar is half of it along, at 300 ms 1.5 times it gives (220,
    // 160), at 400 ms twice gives (260, 180), and just past 400 it lands on the target.
    Deliver(avatar, State(row.target.x, row.target.y, 0, 30, 40));
    At(avatar, row.ms);
    EXPECT_EQ(avatar.GetPos(), row.expected);
}

// Off camera (the fake has no view), so the moves are direct.
INSTANTIATE_TEST_SUITE_P(
    Rows, InterpolationTable,
    ::testing::Values(InterpolationRow{"Halfway", {180, 140}, 100, {140, 120}},
                      InterpolationRow{"Extrapolated", {180, 140}, 300, {220, 160}},
                      InterpolationRow{"AtTwo", {180, 140}, 400, {260, 180}},
                      InterpolationRow{"SnapAfterTwo", {180, 140}, 401, {180, 140}},
                      InterpolationRow{"FarAwayAtOnce", {250, 100}, 1, {250, 100}}),
    [](const ::testing::TestParamInfo<InterpolationRow>& info) { return std::string(info.param.name); });

TEST_F(AvatarReceiverTest, SpeedXFromTheStateAndSpeedYFromWhereItWas)
{
    NetAvatar& avatar = AddAvatar(false, 100, 100);
    avatar.SetSpeed(Vector2(5, 6));
    // The y speed of 40 in the packet is ignored: the 6 set beforehand survives the update.
    Deliver(avatar, State(120, 100, 0, 30, 40));
    At(avatar, 100);
    EXPECT_EQ(avatar.GetSpeed(), Vector2(30, 6));
}

TEST_F(AvatarReceiverTest, FarStateIsPlacedAtOnceEvenBehindAWallInView)
{
    // With a camera view the avatar is walked toward the state and collides with tiles instead of
    // moving directly.
    env.hasView = true;
    env.view = Rect(0, 0, 1280, 640);
    NetAvatar& avatar = AddAvatar(false, 100, 100);
    // A near state behind the wall: walked to it, the wall stops the avatar.
    Deliver(avatar, State(195, 100));
    At(avatar, 200);
    // The avatar is 20 wide, so x 140 puts its right edge at 160, flush with the wall's left side.
    EXPECT_EQ(avatar.GetPos(), Vector2(140, 100));
    // 150 units away: placed there at once.
    avatar.SetPos(Vector2(100, 100));
    Deliver(avatar, State(250, 100));
    // 150 away counts as far, so the wall is skipped and only 20 ms are needed.
    At(avatar, 20);
    EXPECT_EQ(avatar.GetPos(), Vector2(250, 100));
}

TEST_F(AvatarReceiverTest, BelowGraphicDetail01OtherPlayersPassThroughWalls)
{
    env.hasView = true;
    env.view = Rect(0, 0, 1280, 640);
    NetAvatar& avatar = AddAvatar(false, 100, 100);
    const struct
    {
        float detail;
        Vector2 reached;
    } rows[] = {{0.09f, {195, 100}}, {0.1f, {140, 100}}, {1.0f, {140, 100}}};
    for (const auto& row : rows)
    {
        env.graphicDetail = row.detail;
        avatar.SetPos(Vector2(100, 100));
        Deliver(avatar, State(195, 100));
        At(avatar, 200);
        EXPECT_EQ(avatar.GetPos(), row.reached) << row.detail;
    }
}

TEST_F(AvatarReceiverTest, EveryStatesEventsPlayAlsoWhenTheNextArrivesBeforeAFrame)
{
    NetAvatar& avatar = AddAvatar(false, 100, 100);
    // Killed and, before the next frame, another state: the death still plays.
    Deliver(avatar, State(102, 100, 0x100));
    // This state arrives before any Update, so the previous one's kill flag must be kept rather
    // than replaced.
    Deliver(avatar, State(104, 100));
    At(avatar, 20);
    EXPECT_EQ(env.CountSounds("audio/male_scream.wav"), 1);
    EXPECT_FALSE(avatar.GetRenderer().CanAct());
    // Respawned, then two more states before a frame: it leaves the dead pose.
    Deliver(avatar, State(106, 100, 0x2000));
    // Three states queued without a frame between them: each one's flag must still take effect,
    // which the later sound counts and CanAct confirm.
    Deliver(avatar, State(108, 100, 0x80));
    Deliver(avatar, State(110, 100, 0x1000));
    for (uint32_t ms = 0; ms <= 1000; ms += 20)
        At(avatar, ms);
    EXPECT_TRUE(avatar.GetRenderer().CanAct());
    EXPECT_EQ(env.CountSounds("audio/male_scream.wav"), 1);
    EXPECT_EQ(env.CountSounds("audio/jump.wav"), 1);
    EXPECT_EQ(env.CountSounds("audio/punch.wav"), 1);
}

TEST_F(AvatarReceiverTest, ResetFlagPlacesAtOnce)
{
    NetAvatar& avatar = AddAvatar(false, 100, 100);
    Deliver(avatar, State(130, 110, 0x4));
    // The reset flag places the avatar inside OnStatePacket itself, before any Update runs.
    EXPECT_EQ(avatar.GetPos(), Vector2(130, 110));
    At(avatar, 100);
    EXPECT_EQ(avatar.GetPos(), Vector2(130, 110));
}

TEST_F(AvatarReceiverTest, EventsPlayOnceAcrossFramesAndSnaps)
{
    NetAvatar& avatar = AddAvatar(false, 100, 100);
    Deliver(avatar, State(120, 100, 0x80 | 0x1000));
    for (uint32_t ms = 0; ms <= 3000; ms += 20)
        At(avatar, ms);
    EXPECT_EQ(env.CountSounds("audio/jump.wav"), 1);
    EXPECT_EQ(env.CountSounds("audio/punch.wav"), 1);
    // Also when the state snaps at once (a reset).
    Deliver(avatar, State(300, 100, 0x4 | 0x4000));
    for (uint32_t ms = 0; ms <= 3000; ms += 20)
        At(avatar, ms);
    EXPECT_EQ(env.CountSounds("audio/object_collect.wav"), 1);
}

TEST_F(AvatarReceiverTest, BadStatesAreDropped)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    NetAvatar& avatar = AddAvatar(false, 100, 100);
    // A NaN x, a huge y, an x far outside the map even with the reset flag, a speed of 2e4 and a
    // NaN y speed must each be logged and leave the avatar where it was.
    const std::vector<KrellUpdatePacket> bad = {State(nan, 100), State(100, 1e9f), State(-1100, 100, 0x4),
                                                State(100, 100, 0, 2e4f, 0), State(100, 100, 0, 0, nan)};
    for (const KrellUpdatePacket& state : bad)
    {
        log.Clear();
        Deliver(avatar, state);
        At(avatar, 100);
        EXPECT_TRUE(log.Contains("Dropping the state of netID 1")) << state.x << ", " << state.y;
        EXPECT_EQ(avatar.GetPos(), Vector2(100, 100));
    }
    // The line of a wrong type goes to the game's console (checked with the game).
    KrellUpdatePacket wrongType = State(120, 100);
    // Only the packet type differs from a valid state, so the unchanged position shows the type
    // check alone rejects it.
    wrongType.packetType = 3;
    Deliver(avatar, wrongType);
    At(avatar, 100);
    EXPECT_EQ(avatar.GetPos(), Vector2(100, 100));
}

TEST_F(AvatarReceiverTest, RemotePunchOnTheLocalAvatarsTileKnocksItBack)
{
    NetAvatar& local = AddAvatar(true, 200, 450);
    NetAvatar& remote = AddAvatar(false, 150, 450);
    KrellUpdatePacket punch = State(150, 450, 0x200);
    // The local avatar at (200, 450) lies on tile (200 / 32, 450 / 32) = (6, 14), so the punch
    // lands on it and sets its x speed to 400.
    punch.tileX = 6;
    punch.tileY = 14;
    Deliver(remote, punch);
    At(remote, 20);
    EXPECT_FLOAT_EQ(local.GetSpeed().x, 400);
    EXPECT_EQ(local.GetPendingFlags() & 0x1000u, 0x1000u);
    EXPECT_EQ(remote.GetRenderer().GetPose(), AvatarPose::Punch);
    // Its own pending flags stay empty: only the local avatar collects them.
    EXPECT_EQ(remote.GetPendingFlags(), 0u);

    // A place on a tile off the map is logged.
    KrellUpdatePacket place = State(150, 450, 0x400);
    // Column 99 lies past the 40-column map.
    place.tileX = 99;
    Deliver(remote, place);
    At(remote, 20);
    EXPECT_TRUE(log.HasLine("All, hell naw"));
}

TEST_F(AvatarReceiverTest, StateForTheLocalAvatarIsOnlyLogged)
{
    NetAvatar& local = AddAvatar(true, 200, 450);
    // Delivered straight to a local avatar, bypassing Deliver, so the position must stay at (200,
    // 450).
    local.OnStatePacket(State(300, 300));
    EXPECT_TRUE(log.Contains("Got packet type 0 sent to a local player, that's weird."));
    EXPECT_EQ(local.GetPos(), Vector2(200, 450));
}
}  // namespace
