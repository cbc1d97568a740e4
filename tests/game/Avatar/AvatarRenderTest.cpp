/*
 * Checks what a standing or posed avatar draws, through the render fixture's recording scene. Each
 * test places an avatar over a dirt floor and dresses or poses it. It takes the avatar's recorded
 * calls with Drawn and keeps those of one sheet or image with Of. It then compares frame column
 * and row, colour and destination rectangle against a table row, and SCOPED_TRACE names the row on
 * failure. Drawn's second argument is true only for the shadow row, and the last test turns the
 * camera off to see that nothing is recorded.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/game/Avatar/AvatarRenderSupport.h"

namespace
{
// Skin colour given to every Dress call; the own-look body, its arms and bare feet must come back
// in exactly this value.
constexpr uint32_t kSkin = 0x2A8A41FF;

// Turns a test clothing enum into the raw item id; a clothing list's index is its slot, so here
// hat is 0, shirt 1, pants 2, feet 3 and hand item 5.
uint16_t Cloth(TestClothing item) { return static_cast<uint16_t>(item); }

// A remote avatar 20 x 30 at (100, 450) standing on the floor: its bottom-centre is (110, 480).
class AvatarRenderTest : public AvatarRenderFixture
{
protected:
    // A remote avatar, since the first argument is false, marked on the ground so it takes the
    // standing pose; its bottom edge 450 + 30 = 480 is the dst.bottom the tests expect.
    NetAvatar& Standing()
    {
        LoadFloor(40, 20, 15);
        NetAvatar& avatar = AddAvatar(false, 100, 450);
        avatar.SetOnGround(true);
        return avatar;
    }
};

struct BodyRow
{
    const char* name;
    std::vector<uint16_t> clothing;
    int32_t bodyFrame;
};

// The body frame column adds 1 for a shirt and 2 for pants, so none, shirt, pants and both give 0,
// 1, 2 and 3.
TEST_F(AvatarRenderTest, BodyFrameCountsShirtAndPants)
{
    NetAvatar& avatar = Standing();
    const BodyRow rows[] = {
        {"none", {}, 0},
        {"shirt", {0, Cloth(TestClothing::Shirt)}, 1},
        {"pants", {0, 0, Cloth(TestClothing::Pants)}, 2},
        {"both", {0, Cloth(TestClothing::Shirt), Cloth(TestClothing::Pants)}, 3},
    };
    for (const BodyRow& row : rows)
    {
        // One avatar is redressed on every pass, so the trace is the only sign of which row
        // failed.
        SCOPED_TRACE(row.name);
        Dress(avatar, row.clothing, kSkin);
        std::vector<SceneCall> body = Of(Drawn(avatar), kAvatarBodySheet);
        ASSERT_EQ(body.size(), 1u);
        EXPECT_EQ(body[0].frameX, row.bodyFrame);
        EXPECT_EQ(body[0].frameY, 0);
        // Anchored bottom-centre on the rectangle's bottom-centre.
        EXPECT_EQ(body[0].dst.left, 94);
        EXPECT_EQ(body[0].dst.bottom, 480);
    }
}

// One expectation per item: the sheet to filter on, the frames of each draw in order, the colour
// of all of them and an optional log line that must appear.
struct ClothingRow
{
    const char* name;
    std::vector<uint16_t> clothing;
    const char* sheet;
    std::vector<std::pair<int32_t, int32_t>> frames;  // column, row of each draw
    uint32_t color;
    const char* line;
};

TEST_F(AvatarRenderTest, ClothingFramesComeFromTheItemData)
{
    NetAvatar& avatar = Standing();
    const uint16_t boots = Cloth(TestClothing::Boots);
    const uint16_t deep = Cloth(TestClothing::DeepBoots);
    const ClothingRow rows[] = {
        // Two rows per feet item: back foot, front foot.
        {"Boots", {0, 0, 0, boots}, kAvatarFeetSheet, {{2, 2}, {2, 3}}, 0xFFFFFFFF, nullptr},
        {"BareFeet", {}, kAvatarFeetSheet, {{0, 0}, {0, 1}}, kSkin, nullptr},
        {"FeetPastTheSheet", {0, 0, 0, deep}, kAvatarFeetSheet, {{0, 0}, {0, 1}}, 0xFFFFFFFF, nullptr},
        {"Hat", {Cloth(TestClothing::Hat)}, kAvatarHairSheet, {{1, 0}}, 0xFFFFFFFF, nullptr},
        {"UnknownHat", {500}, kAvatarHairSheet, {{0, 0}}, 0xFFFFFFFF, "Can't locate clothing item 500.."},
        {"NoHat", {}, kAvatarHairSheet, {}, 0, nullptr},
        {"Sword", {0, 0, 0, 0, 0, Cloth(TestClothing::Sword)}, kAvatarHandItemSheet, {{5, 0}}, 0xFFFFFFFF, nullptr},
    };
    for (const ClothingRow& row : rows)
    {
        SCOPED_TRACE(row.name);
        // Emptied each row so HasLine can only match a line this row's Dress produced.
        log.Clear();
        Dress(avatar, row.clothing, kSkin);
        std::vector<SceneCall> drawn = Of(Drawn(avatar), row.sheet);
        // Asserted before the loop so a missing draw stops the row instead of indexing past the
        // frames.
        ASSERT_EQ(drawn.size(), row.frames.size());
        for (size_t i = 0; i < drawn.size(); i++)
        {
            EXPECT_EQ(drawn[i].frameX, row.frames[i].first) << i;
            EXPECT_EQ(drawn[i].frameY, row.frames[i].second) << i;
            EXPECT_EQ(drawn[i].color, row.color) << i;
        }
        if (row.line)
            EXPECT_TRUE(log.HasLine(row.line)) << log.Output();
    }
}

// Chooses how a row poses its avatar: Hurt burns it, Dead sends it OnKilled, Shadow reads the
// shadow pass and Own does neither.
enum class Look
{
    Own,
    Hurt,
    Dead,
    Shadow
};

// faceX and faceY are the face sheet frame expected when face is true; left is the body's expected
// dst.left, 98 for the shadow against 94 for the rest.
struct ColorRow
{
    const char* name;
    Look look;
    uint32_t skin;     // body
    uint32_t clothes;  // shirt
    bool face;
    int32_t faceX, faceY;
    float left;  // of the body
};

// Every row smiles (":)", face 8), wears a shirt and has its own skin colour.
TEST_F(AvatarRenderTest, ColoursAndFaceFollowThePose)
{
    LoadFloor(40, 20, 15);
    const ColorRow rows[] = {
        {"Own", Look::Own, kSkin, 0xFFFFFFFF, true, 0, 1, 94},
        {"HurtShowsMouth3", Look::Hurt, kAvatarHurtColor, kAvatarHurtColor, true, 3, 0, 94},
        {"DeadShowsMouth5", Look::Dead, kAvatarDeadColor, kAvatarDeadColor, true, 5, 0, 94},
        {"ShadowHasNoFace", Look::Shadow, kAvatarShadowColor, kAvatarShadowColor, false, 0, 0, 98},
    };
    for (const ColorRow& row : rows)
    {
        SCOPED_TRACE(row.name);
        // In the air, where a hurt pose lasts.
        NetAvatar& avatar = AddAvatar(false, 100, 200);
        Dress(avatar, {0, Cloth(TestClothing::Shirt)}, kSkin);
        avatar.SetFaceFromText("hi :)");
        // Cleared so the spirit count below sees only this row's particles.
        env.particles.clear();
        if (row.look == Look::Hurt)
            avatar.Burn();
        if (row.look == Look::Dead)
            Call(avatar, "OnKilled", VariantList());
        // 17 ms at 60 fps is lround(17 / 16.67) = 1 frame, which is enough to apply the burn or
        // death before drawing.
        Run(17);
        std::vector<SceneCall> calls = Drawn(avatar, row.look == Look::Shadow);
        std::vector<SceneCall> body = Of(calls, kAvatarBodySheet);
        std::vector<SceneCall> shirt = Of(calls, kAvatarShirtSheet);
        std::vector<SceneCall> face = Of(calls, kAvatarFaceSheet);
        ASSERT_EQ(body.size(), 1u);
        ASSERT_EQ(shirt.size(), 1u);
        EXPECT_EQ(body[0].color, row.skin);
        EXPECT_EQ(shirt[0].color, row.clothes);
        EXPECT_EQ(body[0].dst.left, row.left);
        for (const SceneCall& arm : Of(calls, kAvatarArmImage))
            EXPECT_EQ(arm.color, row.skin);
        ASSERT_EQ(face.size(), row.face ? 1u : 0u);
        if (row.face)
        {
            EXPECT_EQ(face[0].frameX, row.faceX);
            EXPECT_EQ(face[0].frameY, row.faceY);
            // The face takes the clothing colour: white for the own look, the hurt or dead colour
            // otherwise.
            EXPECT_EQ(face[0].color, row.clothes);
        }
        if (row.look == Look::Dead)
        {
            // The spirit rises from the avatar's centre.
            std::vector<FakeAvatarEnvironment::Emitted> spirits;
            for (const auto& particle : env.particles)
                if (particle.kind == ParticleKind::Spirit)
                    spirits.push_back(particle);
            ASSERT_EQ(spirits.size(), 1u);
            // The centre of the 20 x 30 avatar at (100, 200) is (100 + 10, 200 + 15) = (110, 215).
            EXPECT_FLOAT_EQ(spirits[0].pos.x, 110);
            EXPECT_FLOAT_EQ(spirits[0].pos.y, 215);
        }
    }
}

TEST_F(AvatarRenderTest, FacingLeftMirrorsEveryLayer)
{
    NetAvatar& avatar = Standing();
    avatar.SetFacingLeft(true);
    std::vector<SceneCall> calls = Drawn(avatar);
    ASSERT_FALSE(calls.empty());
    // Only frame and rotated draws carry a mirror flag; text and other calls are not checked.
    for (const SceneCall& call : calls)
        if (call.what == "frame" || call.what == "rotated")
            EXPECT_TRUE(call.mirrored) << call.image;
    // Arms at rest are queued like the rest: back arm at cx + 8 - 16, front arm at cx - 7 + 14, top-centre.
    std::vector<SceneCall> arms = Of(calls, kAvatarArmImage);
    ASSERT_EQ(arms.size(), 2u);
    EXPECT_EQ(arms[0].what, "frame");
    // Both arm targets are centred, so left is the arm x less 4: 110 + 8 - 16 = 102 and 110 - 7 +
    // 14 = 117.
    EXPECT_EQ(arms[0].dst.left, 102 - 4);
    EXPECT_EQ(arms[1].dst.left, 117 - 4);
    EXPECT_EQ(arms[1].dst.top, 466);
}

// detail is the graphic detail to set; shadow says whether a dark copy of the name is expected
// before it.
struct TagRow
{
    float detail;
    bool shadow;
};

TEST_F(AvatarRenderTest, NameTagShadowFromDetail02AndFlagOnTheLeft)
{
    NetAvatar& avatar = Standing();
    avatar.SetName("`4Bob");
    avatar.SetCountry("US");
    // The flag draw below needs this image; "de" later shows the null case.
    ASSERT_NE(avatar.GetFlagImage(), nullptr);
    // 0.19 and 0.2 either side of the threshold: the shadow appears from 0.2 upward.
    for (const TagRow& row : {TagRow{0.1f, false}, TagRow{0.19f, false}, TagRow{0.2f, true}, TagRow{1.0f, true}})
    {
        SCOPED_TRACE(row.detail);
        render.detail = row.detail;
        std::vector<SceneCall> calls = Drawn(avatar);
        std::vector<SceneCall> texts;
        for (const SceneCall& call : calls)
            if (call.what == "text" || call.what == "coloredtext")
                texts.push_back(call);
        ASSERT_EQ(texts.size(), row.shadow ? 2u : 1u);
        // "Bob" measures 12 x 8 at scale 0.5: centred on (110, 440), then half its height to the right.
        const SceneCall& name = texts.back();
        EXPECT_EQ(name.what, "coloredtext");
        EXPECT_EQ(name.text, "`4Bob");
        EXPECT_EQ(name.color, 0xFFFFFFFFu);
        // 110 - 12 / 2 + 8 / 2 = 108, and the top is 440 - 8 / 2 = 436.
        EXPECT_FLOAT_EQ(name.dst.left, 108);
        EXPECT_FLOAT_EQ(name.dst.top, 436);
        if (row.shadow)
        {
            EXPECT_EQ(texts[0].what, "text");
            EXPECT_EQ(texts[0].color, 0x00000096u);
            // The shadow is the same text one pixel right and one down, drawn first in a fixed
            // translucent colour.
            EXPECT_FLOAT_EQ(texts[0].dst.left, 109);
            EXPECT_FLOAT_EQ(texts[0].dst.top, 437);
        }
        // As tall as the text, 7 pixels (of a 1024-wide screen) left of it.
        std::vector<SceneCall> flag = Of(calls, "interface/flags/us.qvtex");
        ASSERT_EQ(flag.size(), 1u);
        // The flag ends at 101, 7 left of the name's 108, and spans 436 to 444 like the text.
        EXPECT_FLOAT_EQ(flag[0].dst.left, 89);
        EXPECT_FLOAT_EQ(flag[0].dst.top, 436);
        EXPECT_FLOAT_EQ(flag[0].dst.right, 101);
        EXPECT_FLOAT_EQ(flag[0].dst.bottom, 444);
    }
    // A new name is measured anew: "Bobby" is 20 x 8, centred on (110, 440) and moved right by 4.
    avatar.SetName("`4Bobby");
    std::vector<SceneCall> renamed;
    for (const SceneCall& call : Drawn(avatar))
        if (call.what == "coloredtext")
            renamed.push_back(call);
    ASSERT_EQ(renamed.size(), 1u);
    // 110 - 20 / 2 + 4 = 104; the old width of 12 would have given 108.
    EXPECT_FLOAT_EQ(renamed[0].dst.left, 104);
    // A country without a flag image draws no flag.
    avatar.SetCountry("de");
    EXPECT_EQ(avatar.GetFlagImage(), nullptr);
    EXPECT_TRUE(Of(Drawn(avatar), "interface/flags/de.qvtex").empty());
}

TEST_F(AvatarRenderTest, NothingIsDrawnWithoutAWorldCamera)
{
    LoadFloor(40, 20, 15);
    NetAvatar& avatar = AddAvatar(true, 100, 450);
    avatar.SetName("Bob");
    // A name and an active item give the avatar more to draw, so an empty record can only come
    // from the missing camera.
    render.activeItem = 6;
    render.hasCamera = false;
    avatar.Render();
    avatar.RenderShadow();
    EXPECT_TRUE(render.scene.m_calls.empty());
}
}  // namespace
