/*
 * Tests avatar poses through the renderer: the punch reach stretching and then retracting, the
 * time before acting is allowed again, turning toward a punched tile, emotes that end on speed,
 * time or a jump, and hurt or dead states that block acting until a respawn state. Act and Call
 * reach the avatar through its component's named functions, the same way emotes and kills are
 * delivered.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/game/Avatar/AvatarRenderSupport.h"

namespace
{
class AvatarRenderPoseTest : public AvatarRenderFixture
{
protected:
    void Act(NetAvatar& avatar, const char* action)
    {
        Call(avatar, "OnAction", VariantList(Variant(std::string(action))));
    }
};

// A floating avatar whose punching shoulder (cx - 7, bottom - 14) is (48, 464), punching the tile (4, 14)
// whose centre (144, 464) lies 96 to its right.
TEST_F(AvatarRenderPoseTest, PunchReachesTwiceTheArmAt96ThenRetracts)
{
    LoadFloor(40, 20, 15);
    NetAvatar& avatar = AddAvatar(false, 45, 448);
    AvatarRenderer& renderer = avatar.GetRenderer();
    avatar.Punch(At(4, 14));
    EXPECT_EQ(renderer.GetPose(), AvatarPose::Punch);
    EXPECT_FALSE(renderer.CanAct());

    renderer.Update(0.1f);
    EXPECT_FALSE(renderer.CanAct());
    EXPECT_FLOAT_EQ(renderer.GetReachScale().y, 1.0f);
    renderer.Update(0.1f);
    // Two 0.1 s steps reach the full stretch; acting becomes possible only at that point.
    EXPECT_FLOAT_EQ(renderer.GetReachScale().x, 1.5f);
    EXPECT_FLOAT_EQ(renderer.GetReachScale().y, 2.0f);
    EXPECT_TRUE(renderer.CanAct());
    EXPECT_EQ(renderer.GetMouth(), 4);

    // The stretched arm points right (a hanging arm turned by -90) and is drawn at once, turned.
    std::vector<SceneCall> arm = Of(Drawn(avatar), kAvatarPunchArmImage);
    ASSERT_EQ(arm.size(), 1u);
    EXPECT_EQ(arm[0].what, "rotated");
    EXPECT_FLOAT_EQ(arm[0].rotation, -90);
    // The punch arm art is 8 x 48, so a 2.0 y reach gives 96 tall and a 1.5 x reach gives 12 wide.
    EXPECT_FLOAT_EQ(arm[0].dst.Height(), 96);
    EXPECT_FLOAT_EQ(arm[0].dst.Width(), 12);
    EXPECT_FALSE(avatar.IsFacingLeft());

    // Retracting: x toward 0.3 at dt x 100, y toward 0.20833 at the rate scaled by 0.20833 / 0.3.
    renderer.Update(0.01f);
    EXPECT_NEAR(renderer.GetReachScale().x, 0.5f, 1e-4);
    EXPECT_NEAR(renderer.GetReachScale().y, 2.0f - 0.20833f / 0.3f, 1e-4);
    EXPECT_TRUE(renderer.CanAct());
    // Two more 0.01 s steps finish retracting, and the pose leaves Punch with no arm drawn.
    renderer.Update(0.01f);
    renderer.Update(0.01f);
    EXPECT_NE(renderer.GetPose(), AvatarPose::Punch);
    EXPECT_TRUE(Of(Drawn(avatar), kAvatarPunchArmImage).empty());
}

TEST_F(AvatarRenderPoseTest, PunchAtATileOnTheLeftTurnsTheAvatar)
{
    LoadFloor(40, 20, 15);
    NetAvatar& avatar = AddAvatar(true, 300, 450);
    // Tile (5, 14) has its centre at x 176, left of the avatar at x 300.
    avatar.Punch(At(5, 14));
    Run(17);
    EXPECT_TRUE(avatar.IsFacingLeft());
    EXPECT_FALSE(avatar.GetRenderer().CanAct());
    // The action key waits for the reach to end.
    avatar.Act();
    EXPECT_TRUE(env.tileEdits.empty());
}

TEST_F(AvatarRenderPoseTest, DanceStopsAbove10UnitsASecondAndWaveEndsAfter2Seconds)
{
    LoadFloor(40, 20, 15);
    NetAvatar& avatar = AddAvatar(false, 100, 450);
    AvatarRenderer& renderer = avatar.GetRenderer();
    avatar.SetOnGround(true);

    Act(avatar, "/dance");
    // Speed 10 on each axis is not above the limit, so the dance holds for 1.5 s; the later -10.5
    // exceeds it and switches to Walk.
    avatar.SetSpeed(Vector2(10, -10));
    Run(1500);
    EXPECT_EQ(renderer.GetPose(), AvatarPose::Dance);
    EXPECT_EQ(renderer.GetMouth(), 8);
    std::vector<SceneCall> face = Of(Drawn(avatar), kAvatarFaceSheet);
    ASSERT_EQ(face.size(), 1u);
    EXPECT_EQ(face[0].frameX, 0);
    EXPECT_EQ(face[0].frameY, 1);
    avatar.SetSpeed(Vector2(-10.5f, 0));
    Run(17);
    EXPECT_EQ(renderer.GetPose(), AvatarPose::Walk);

    avatar.SetSpeed(Vector2(0, 0));
    Act(avatar, "/wave");
    // The wave still holds at 1.9 s and has ended by 2.05 s.
    Run(1900);
    EXPECT_EQ(renderer.GetPose(), AvatarPose::Wave);
    EXPECT_EQ(renderer.GetMouth(), 8);
    Run(150);
    EXPECT_EQ(renderer.GetPose(), AvatarPose::Idle);

    // A jump ends an emote at once.
    Act(avatar, "/dance");
    avatar.Jump();
    EXPECT_EQ(renderer.GetPose(), AvatarPose::Idle);
}

TEST_F(AvatarRenderPoseTest, HurtAndDeadForbidActingUntilRespawn)
{
    LoadFloor(40, 20, 15);
    NetAvatar& avatar = AddAvatar(false, 100, 200);
    AvatarRenderer& renderer = avatar.GetRenderer();
    avatar.Burn();
    EXPECT_FALSE(renderer.CanAct());
    // Sparks every 0.05 s while hurt.
    Run(110);
    int sparks = 0;
    for (const auto& particle : env.particles)
        sparks += particle.kind == ParticleKind::Spark ? 1 : 0;
    EXPECT_EQ(sparks, 2);

    Call(avatar, "OnKilled", VariantList());
    EXPECT_EQ(renderer.GetPose(), AvatarPose::Dead);
    // Burning while dead must not replace the Dead pose.
    avatar.Burn();
    EXPECT_EQ(renderer.GetPose(), AvatarPose::Dead);
    EXPECT_FALSE(renderer.CanAct());
    KrellUpdatePacket respawn;
    respawn.x = 100;
    respawn.y = 200;
    respawn.flags = FlagBit(UpdatePacketFlag::Respawned);
    // Only a state carrying the respawn flag returns the avatar to Idle and lets it act again.
    avatar.ApplyState(respawn);
    EXPECT_EQ(renderer.GetPose(), AvatarPose::Idle);
    EXPECT_TRUE(renderer.CanAct());
}
}  // namespace
