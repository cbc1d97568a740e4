/*
 * Tests how an avatar acts on the world and on calls from the server, using a fixture that builds
 * a tile map, adds avatars and records each request to the environment in `env` (tile edits, tile
 * uses, zooms, sounds, pickups). Each test loads its map with `Load`, adds avatars with
 * `AddAvatar`, drives them with `Act`, key presses or `Run`, then checks what `env`, the avatar
 * and the log show. `Call` invokes the avatar's server-facing functions by name, as the network
 * would.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "source/Avatar/NetController.h"
#include "tests/game/Avatar/AvatarTestSupport.h"
#include "tests/support/LogCapture.h"
#include "vantor/core/KeyCodes.h"
#include "vantor/core/Variant.h"

namespace
{
// 40 x 20 tiles, dirt floor on row 15; a 20 x 30 avatar at (100, 450) stands on it, its top row is row 14.
class AvatarActionsTest : public AvatarFixture
{
protected:
    // Each entry is a (column, item) pair placed in row 14, the row the avatar stands in;
    // row-major index column + 14 * 40. Doors also get a flag and the Door kind so they act as
    // enterable tiles.
    void Load(const std::vector<std::pair<int, TestItem>>& row14)
    {
        std::vector<ServerTile> tiles(40 * 20);
        for (const auto& entry : row14)
        {
            ServerTile& tile = tiles[entry.first + 14 * 40];
            tile.foreground = Id(entry.second);
            if (entry.second == TestItem::Door)
            {
                tile.flags = 1;
                tile.kind = ServerExtraKind::Door;
            }
        }
        LoadFloor(40, 20, 15, &tiles);
    }

    // Looks up the named function on the avatar's component and invokes it with the argument list,
    // the same path a server call takes.
    void Call(NetAvatar& avatar, const std::string& name, VariantList arguments)
    {
        (*avatar.GetComponent().GetFunction(name))(&arguments);
    }

    LogCapture log;
};

// One row of the punch table: the blocks in row 14, where the avatar stands, which way it faces,
// and the tile it should punch.
struct ActRow
{
    const char* name;
    std::vector<std::pair<int, TestItem>> row14;
    float x;
    bool facingLeft;
    int expectedX;  // the punched tile on row 14
};

class ActTable : public AvatarActionsTest, public ::testing::WithParamInterface<ActRow>
{};

// A punch gives exactly one edit with item 18 on row 14, sets pending flags 0xA00, puts the tile
// in the state packet and never uses a tile.
TEST_P(ActTable, PunchesTheRightTile)
{
    const ActRow& row = GetParam();
    Load(row.row14);
    NetAvatar& avatar = AddAvatar(true, row.x, 450);
    avatar.SetFacingLeft(row.facingLeft);
    avatar.Act();
    ASSERT_EQ(env.tileEdits.size(), 1u);
    EXPECT_EQ(env.tileEdits[0].x, row.expectedX);
    EXPECT_EQ(env.tileEdits[0].y, 14);
    EXPECT_EQ(env.tileEdits[0].item, 18);
    EXPECT_EQ(env.tileEdits[0].facingLeft, row.facingLeft);
    EXPECT_EQ(avatar.GetPendingFlags(), 0xA00u);
    KrellUpdatePacket state;
    avatar.BuildState(state);
    EXPECT_EQ(state.tileX, row.expectedX);
    EXPECT_EQ(state.tileY, 14);
    EXPECT_TRUE(env.tileUses.empty());
}

// Facing right from x = 100 (tile 3): a block at 4 stops the punch there, otherwise it reaches 5.
// Facing left from x = 200 (tile 6), the near tile is 5 and the far one 4. From x = 40 (tile 1)
// facing left, tile 0 is the only one left.
INSTANTIATE_TEST_SUITE_P(
    Rows, ActTable,
    ::testing::Values(ActRow{"BlockOneAhead", {{4, TestItem::Crate}}, 100, false, 4},
                      ActRow{"BlockTwoAhead", {{5, TestItem::Crate}}, 100, false, 5},
                      ActRow{"OpenAirTwoAhead", {}, 100, false, 5},
                      ActRow{"BlockOneAheadLeft", {{5, TestItem::Crate}}, 200, true, 5},
                      ActRow{"OpenAirTwoAheadLeft", {}, 200, true, 4},
                      // At the map's left edge only the near tile exists.
                      ActRow{"OnlyTheNearTileExists", {}, 40, true, 0}),
    [](const ::testing::TestParamInfo<ActRow>& info) { return std::string(info.param.name); });

// The door at column 3 is the avatar's own tile, so entering it wins over punching the crate at 4.
TEST_F(AvatarActionsTest, DoorUnderTheAvatarIsEnteredUnlessThePauseMenuIsOpen)
{
    Load({{3, TestItem::Door}, {4, TestItem::Crate}});
    NetAvatar& avatar = AddAvatar(true, 100, 450);
    env.pauseMenuOpen = true;
    avatar.Act();
    EXPECT_TRUE(env.tileUses.empty());
    EXPECT_TRUE(env.tileEdits.empty());
    EXPECT_EQ(avatar.GetFreezeState(), 0);

    // Both keys are held before `Act` so the test can check that entering the door releases them.
    env.pauseMenuOpen = false;
    avatar.GetController()->OnKey(VirtualKey::Action, true);
    avatar.SetJump(true);
    avatar.Act();
    ASSERT_EQ(env.tileUses.size(), 1u);
    EXPECT_EQ(env.tileUses[0].x, 3);
    EXPECT_EQ(env.tileUses[0].y, 14);
    ASSERT_EQ(env.zooms.size(), 1u);
    // Entering zooms to 10.5 over 1000 and freezes the avatar with state 1.
    EXPECT_FLOAT_EQ(env.zooms[0].first, 10.5f);
    EXPECT_EQ(env.zooms[0].second, 1000u);
    EXPECT_EQ(avatar.GetFreezeState(), 1);
    EXPECT_TRUE(env.tileEdits.empty());
    // The keys were let go; frozen, it neither acts nor moves.
    EXPECT_FALSE(avatar.GetController()->IsActionHeld());
    EXPECT_FALSE(avatar.IsJumpHeld());
    const Vector2 pos = avatar.GetPos();
    Run(500);
    EXPECT_EQ(avatar.GetPos(), pos);
    EXPECT_EQ(env.tileUses.size(), 1u);
}

// Each row is a text and the face it should give. `>:(` gives 5 even though it contains `:(`, and
// "none" has no emoticon, so it expects the 4 left by the row before.
TEST_F(AvatarActionsTest, FaceFromText)
{
    Load({});
    NetAvatar& avatar = AddAvatar(true, 100, 450);
    const std::vector<std::pair<const char*, int>> rows = {
        {":)", 1}, {"hi >:( x", 5}, {"so :(", 2}, {":p", 3}, {":P", 3}, {":o", 4}, {"O:O", 4}, {"none", 4}};
    for (const auto& row : rows)
    {
        avatar.SetFaceFromText(row.first);
        EXPECT_EQ(avatar.GetFace(), row.second) << row.first;
    }
    // With two emoticons the face is 1. It lasts 3 seconds: still shown after 2900 ms, back to 0
    // after 3100 ms.
    avatar.SetFaceFromText("wow :) >:(");
    EXPECT_EQ(avatar.GetFace(), 1);
    EXPECT_FLOAT_EQ(avatar.GetFaceTime(), 3);
    Run(2900);
    EXPECT_EQ(avatar.GetFace(), 1);
    Run(200);
    EXPECT_EQ(avatar.GetFace(), 0);
    EXPECT_EQ(avatar.GetFaceTime(), 0);
}

// The push has length 400, directed from the given point to the avatar. From its own point it goes
// straight up as (0, -400). From (70, 140) the offset is (30, -40), length 50, so (0.6, -0.8) *
// 400 = (240, -320).
TEST_F(AvatarActionsTest, KnockBackPushesAwayAndStraightUpFromTheSamePoint)
{
    Load({});
    NetAvatar& avatar = AddAvatar(true, 100, 100);
    avatar.KnockBack(100, 100);
    EXPECT_EQ(avatar.GetSpeed(), Vector2(0, -400));
    EXPECT_EQ(avatar.GetPendingFlags(), 0x1000u);
    avatar.SetSpeed(Vector2(0, 0));
    avatar.KnockBack(70, 140);
    EXPECT_NEAR(avatar.GetSpeed().x, 240, 0.01f);
    EXPECT_NEAR(avatar.GetSpeed().y, -320, 0.01f);
}

TEST_F(AvatarActionsTest, ServerCallsCheckTheirValues)
{
    Load({});
    NetAvatar& avatar = AddAvatar(true, 100, 450);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Each clothing value is checked: NaN and negatives become 0, values above the 16-bit range
    // become 65535, fractions are cut (3.7 to 3).
    Call(avatar, "OnSetClothing",
         VariantList(Variant(Vector3(nan, 1e9f, -5)), Variant(Vector3(3.7f, 65535.9f, 7)), Variant(uint32_t(0xFF)),
                     Variant(uint32_t(1))));
    const uint16_t expected[6] = {0, 65535, 0, 3, 65535, 7};
    for (int i = 0; i < 6; i++)
        EXPECT_EQ(avatar.GetData().clothing[i], expected[i]) << i;
    EXPECT_EQ(avatar.GetData().skinColor, 0xFFu);
    ASSERT_EQ(env.sounds.size(), 1u);
    EXPECT_EQ(env.sounds[0].file, "audio/change_clothes.wav");
    EXPECT_EQ(env.sounds[0].pos, Vector2(100, 450));
    ASSERT_EQ(env.worn.size(), 1u);
    EXPECT_EQ(env.worn[0], std::vector<uint16_t>(expected, expected + 6));

    // A NaN position is ignored. A valid one moves the avatar and stops it.
    Call(avatar, "OnSetPos", VariantList(Variant(Vector2(nan, 5))));
    EXPECT_EQ(avatar.GetPos(), Vector2(100, 450));
    avatar.SetSpeed(Vector2(10, 10));
    Call(avatar, "OnSetPos", VariantList(Variant(Vector2(64, 32))));
    EXPECT_EQ(avatar.GetPos(), Vector2(64, 32));
    EXPECT_EQ(avatar.GetSpeed(), Vector2(0, 0));

    // Freeze state 7 is rejected, while 2 and 0 are accepted. Going back to 0 after death sets
    // pending flag 0x2000 and returns the pose to Idle.
    Call(avatar, "OnSetFreezeState", VariantList(Variant(uint32_t(7))));
    EXPECT_EQ(avatar.GetFreezeState(), 0);
    Call(avatar, "OnKilled", VariantList());
    EXPECT_EQ(avatar.GetRenderer().GetPose(), AvatarPose::Dead);
    Call(avatar, "OnSetFreezeState", VariantList(Variant(uint32_t(2))));
    EXPECT_EQ(avatar.GetFreezeState(), 2);
    Call(avatar, "OnSetFreezeState", VariantList(Variant(uint32_t(0))));
    EXPECT_EQ(avatar.GetPendingFlags() & 0x2000u, 0x2000u);
    EXPECT_EQ(avatar.GetRenderer().GetPose(), AvatarPose::Idle);

    log.Clear();
    // Paths that climb with ".." or lie outside "audio/" are not played.
    Call(avatar, "OnPlayPositioned", VariantList(Variant(std::string("../secret.wav"))));
    Call(avatar, "OnPlayPositioned", VariantList(Variant(std::string("music/x.ogg"))));
    EXPECT_EQ(env.CountSounds("../secret.wav") + env.CountSounds("music/x.ogg"), 0);
    Call(avatar, "OnPlayPositioned", VariantList(Variant(std::string("audio/bell.wav"))));
    ASSERT_FALSE(env.sounds.empty());
    EXPECT_EQ(env.sounds.back().file, "audio/bell.wav");

    Call(avatar, "OnAction", VariantList(Variant(std::string("/jump"))));
    EXPECT_TRUE(log.HasLine("Unknown action: /jump"));
    Call(avatar, "OnNameChanged", VariantList(Variant(std::string("Ann"))));
    EXPECT_EQ(avatar.GetName(), "Ann");

    // Country codes are stored in lower case. Anything but two letters keeps the previous code.
    avatar.SetCountry("DE");
    EXPECT_EQ(avatar.GetCountry(), "de");
    for (const char* bad : {"d", "deut", "../", "d1"})
    {
        avatar.SetCountry(bad);
        EXPECT_EQ(avatar.GetCountry(), "de") << bad;
    }
}

// One key and the inputs it should leave held while pressed, plus a log line to expect, if any.
struct KeyRow
{
    uint32_t key;
    bool jump, left, right, action;
    const char* line;
};

// Up and Jump both jump, Action2 only logs, and Down holds nothing. Releasing any key must clear
// every input.
TEST_F(AvatarActionsTest, ControllerKeys)
{
    Load({});
    NetAvatar& avatar = AddAvatar(true, 100, 450);
    NetControllerBase& controller = *avatar.GetController();
    const KeyRow rows[] = {
        {VirtualKey::Up, true, false, false, false, nullptr},
        {VirtualKey::Jump, true, false, false, false, nullptr},
        {VirtualKey::Left, false, true, false, false, nullptr},
        {VirtualKey::Right, false, false, true, false, nullptr},
        {VirtualKey::Action, false, false, false, true, nullptr},
        {VirtualKey::Action2, false, false, false, false, "Pushed action button"},
        {VirtualKey::Down, false, false, false, false, nullptr},
    };
    for (const KeyRow& row : rows)
    {
        log.Clear();
        controller.OnKey(row.key, true);
        EXPECT_EQ(avatar.IsJumpHeld(), row.jump) << row.key;
        EXPECT_EQ(env.left, row.left) << row.key;
        EXPECT_EQ(env.right, row.right) << row.key;
        EXPECT_EQ(controller.IsActionHeld(), row.action) << row.key;
        if (row.line)
            EXPECT_TRUE(log.HasLine(row.line));
        controller.OnKey(row.key, false);
        EXPECT_FALSE(avatar.IsJumpHeld() || env.left || env.right || controller.IsActionHeld()) << row.key;
    }
}

// With both directions held the avatar stays put and turns to face right, even though it was
// facing left.
TEST_F(AvatarActionsTest, LeftAndRightTogetherStandFacingRight)
{
    Load({});
    NetAvatar& avatar = AddAvatar(true, 100, 450);
    avatar.SetFacingLeft(true);
    env.left = env.right = true;
    Run(200);
    EXPECT_EQ(avatar.GetSpeed().x, 0);
    EXPECT_EQ(avatar.GetPos().x, 100);
    EXPECT_FALSE(avatar.IsFacingLeft());
}

// Freeze state 1 ignores gravity, the right key and jump. State 2 ignores input but keeps falling.
TEST_F(AvatarActionsTest, FrozenHasNoGravityOrInputAndDeadFallsWithoutInput)
{
    Load({});
    NetAvatar& frozen = AddAvatar(true, 100, 100);
    NetAvatar& dead = AddAvatar(true, 300, 100);
    Call(frozen, "OnSetFreezeState", VariantList(Variant(uint32_t(1))));
    Call(dead, "OnSetFreezeState", VariantList(Variant(uint32_t(2))));
    env.right = true;
    frozen.SetJump(true);
    dead.SetJump(true);
    Run(200);
    EXPECT_EQ(frozen.GetPos(), Vector2(100, 100));
    EXPECT_EQ(frozen.GetSpeed(), Vector2(0, 0));
    EXPECT_EQ(dead.GetSpeed().x, 0);
    EXPECT_GT(dead.GetSpeed().y, 150);
    EXPECT_GT(dead.GetPos().y, 100);
}

TEST_F(AvatarActionsTest, WalkingOverADropAsksToCollectIt)
{
    Load({});
    // The drop is stamped 1000 ms in the past, so it has already grown in and can be picked up as
    // soon as it is touched.
    m_world.GetObjects().Add(Id(TestItem::Crate), 150, 460, 1, 0, WorldTestClock::s_now - 1000);
    const uint32_t id = m_world.GetObjects().GetObjects().back().objectId;
    NetAvatar& avatar = AddAvatar(true, 100, 450);
    // Standing still at x = 100 does not reach the drop at x = 150. Walking right for 300 ms does.
    Run(100);
    EXPECT_TRUE(env.collected.empty());
    env.right = true;
    Run(300);
    ASSERT_FALSE(env.collected.empty());
    EXPECT_EQ(env.collected[0], id);
    (void)avatar;
}

TEST_F(AvatarActionsTest, ADropStillGrowingInIsNotCollected)
{
    Load({});
    const uint32_t spawned = WorldTestClock::s_now;
    // Dropped by the server under the avatar's feet just now: it grows in over 630 ms.
    m_world.GetObjects().Add(Id(TestItem::Crate), 105, 460, 1, 0, spawned);
    AddAvatar(true, 100, 450);
    // The clock is set by hand around the 630 ms grow-in: up to 629 ms the drop is left alone, and
    // at 631 ms it is collected.
    for (uint32_t ms : {0u, 300u, 629u})
    {
        WorldTestClock::s_now = spawned + ms;
        Run(20);
        EXPECT_TRUE(env.collected.empty()) << ms;
    }
    WorldTestClock::s_now = spawned + 631;
    Run(20);
    EXPECT_EQ(env.collected.size(), 1u);
}
}  // namespace
