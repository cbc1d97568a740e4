#include <GL/gl.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/media/MediaTestSupport.h"
#include "tests/support/TextureSize.h"
#include "tests/support/services/TestApp.h"
#include "vantor/core/BaseApp.h"
#include "vantor/media/QVFont.h"
#include "vantor/media/RenderBatcher.h"
#include "vantor/media/ResourceManager.h"
#include "vantor/media/SurfaceAnim.h"
#include "vantor/media/TextureAtlas.h"
#include "vantor/platform/Ortho2D.h"

namespace
{

uint32_t Red(int, int) { return Rgba(255, 0, 0, 255); }
uint32_t Green(int, int) { return Rgba(0, 255, 0, 255); }
uint32_t Blue(int, int) { return Rgba(0, 0, 255, 255); }
uint32_t Magenta(int, int) { return Rgba(255, 0, 255, 255); }
// Red with alpha 0 on the left half, opaque green on the right.
uint32_t LeftHalfClear(int x, int) { return x < 2 ? Rgba(255, 0, 0, 0) : Rgba(0, 255, 0, 255); }

// Every texel of its own colour, some translucent: filtering shows at once whose texels it mixed.
uint32_t Varied(int x, int y)
{
    return Rgba(uint8_t(20 + x * 37), uint8_t(240 - y * 29), uint8_t(60 + (x ^ y) * 23), uint8_t(255 - (x * y) % 5 * 40));
}

class TextureAtlasTest : public GLTest
{
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        std::filesystem::create_directory(m_dir.Path("game"));
    }

    // The image written as game/<name>.qvtex and loaded through the app's image cache, as the game loads them.
    SurfaceAnim* Cached(const std::string& name, int width, int height, int channels, uint32_t (*pixel)(int, int),
                        int32_t mode = Surface::TextureLinearClamp, bool uploadOnFirstDraw = false)
    {
        const std::string file = "game/" + name + ".qvtex";
        m_dir.Write(file, MakeQVTex(MakeImage(width, height, channels, pixel)));
        return GetTestApp()->GetResourceManager().GetSurfaceResource(file, mode, true, uploadOnFirstDraw);
    }

    std::vector<uint32_t> Screen()
    {
        std::vector<uint32_t> pixels;
        for (int y = 0; y < kSize; y++)
            for (int x = 0; x < kSize; x++)
                pixels.push_back(ReadPixel(x, y));
        return pixels;
    }

    void TearDown() override
    {
        GetTestApp()->GetResourceManager().RemoveAllResources();
        GLTest::TearDown();
    }
};

TEST_F(TextureAtlasTest, CachedImagesOfOneFilteringShareATextureAndADrawCall)
{
    SurfaceAnim* red = Cached("red", 4, 4, 4, Red);
    SurfaceAnim* green = Cached("green", 8, 4, 4, Green);
    SurfaceAnim* tiles = Cached("tiles", 4, 4, 4, Blue, Surface::TextureNearestClamp);
    ASSERT_TRUE(red && green && tiles);
    EXPECT_TRUE(red->IsInAtlas());
    EXPECT_TRUE(green->IsInAtlas());
    EXPECT_EQ(red->GetTextureName(), green->GetTextureName());
    EXPECT_NE(red->GetTextureName(), tiles->GetTextureName()) << "linear and nearest sampling share a texture";
    // Each keeps its own sizes and counts its own bytes.
    EXPECT_EQ(green->GetWidth(), 8);
    EXPECT_EQ(green->GetTextureWidth(), 8);
    EXPECT_EQ(green->GetTextureBytes(), 8 * 4 * 4);
    EXPECT_EQ(GetTestApp()->GetTextureBytes(), 4 * 4 * 4 + 8 * 4 * 4 + 4 * 4 * 4);

    // Alternating images of one page and blending go out in one draw call. (Drawn in white, an image with alpha
    // gets each channel 255 / 256, as drawn at once.)
    RenderBatcher batcher;
    ClearScreen();
    for (int i = 0; i < 4; i++)
    {
        SurfaceAnim* image = i % 2 == 0 ? red : green;
        image->DrawScaledAt(float(i * 30), 0, 2, 2, 0, 0xFFFFFFFF, 0, 0, 0, &batcher);
    }
    const int32_t before = batcher.GetDrawCallCount();
    batcher.Flush();
    EXPECT_EQ(batcher.GetDrawCallCount() - before, 1);
    EXPECT_TRUE(NearColor(ReadPixel(4, 4), Rgba(255, 0, 0, 255)));
    EXPECT_TRUE(NearColor(ReadPixel(34, 4), Rgba(0, 255, 0, 255)));
    EXPECT_TRUE(NearColor(ReadPixel(64, 4), Rgba(255, 0, 0, 255)));
    EXPECT_TRUE(NearColor(ReadPixel(94, 4), Rgba(0, 255, 0, 255)));
    EXPECT_EQ(ReadPixel(94, 20), Rgba(0, 0, 0, 255)) << "below the green image";

    // Asked for nearest sampling, an image moves to the nearest page and still shows its own pixels.
    red->SetLinearFiltering(false);
    EXPECT_EQ(red->GetTextureName(), tiles->GetTextureName());
    ClearScreen();
    red->DrawScaledAt(0, 0, 8, 8, 0, 0xFFFFFFFF, 0, 0, 0, &batcher);
    tiles->DrawScaledAt(40, 0, 8, 8, 0, 0xFFFFFFFF, 0, 0, 0, &batcher);
    batcher.Flush();
    EXPECT_TRUE(NearColor(ReadPixel(1, 1), Rgba(255, 0, 0, 255)));
    EXPECT_TRUE(NearColor(ReadPixel(31, 31), Rgba(255, 0, 0, 255)));
    EXPECT_TRUE(NearColor(ReadPixel(41, 1), Rgba(0, 0, 255, 255)));
}

// The same picture as from the image's own texture, drawn stretched at fractional places so that linear
// sampling mixes texels at every edge: of the image's own, of its texture's padding and nothing of its
// neighbours in the page (placed all round it, opaque magenta).
struct LookCase
{
    const char* name;
    int32_t mode;
    int width, height, channels;
    bool batched;
    // Drawn after a frame has started, when the page's texture keeps only the rows its shelves reach.
    int32_t cutRows = 0;
};

class TextureAtlasLooks : public TextureAtlasTest, public ::testing::WithParamInterface<LookCase>
{};

TEST_P(TextureAtlasLooks, AsFromItsOwnTexture)
{
    const LookCase& c = GetParam();
    std::vector<SurfaceAnim*> neighbours;
    for (int i = 0; i < 4; i++)
        neighbours.push_back(Cached("before" + std::to_string(i), 4, 4, 4, Magenta, c.mode));
    SurfaceAnim* packed = Cached("image", c.width, c.height, c.channels, Varied, c.mode);
    for (int i = 0; i < 4; i++)
        neighbours.push_back(Cached("after" + std::to_string(i), 4, 4, 4, Magenta, c.mode));
    ASSERT_NE(packed, nullptr);
    ASSERT_TRUE(packed->IsInAtlas());
    if (c.cutRows > 0)
    {
        GetTestApp()->RenderFrame();
        ASSERT_EQ(TextureRowsOf(*packed), c.cutRows);
    }

    SurfaceAnim own;
    own.SetTextureMode(c.mode);
    const std::vector<uint8_t> bytes = MakeQVTex(MakeImage(c.width, c.height, c.channels, Varied));
    ASSERT_TRUE(own.LoadFromMemory(bytes.data(), int32_t(bytes.size())));
    ASSERT_FALSE(own.IsInAtlas());
    ASSERT_NE(own.GetTextureName(), packed->GetTextureName());

    auto draw = [&c](SurfaceAnim& image) {
        RenderBatcher batcher;
        RenderBatcher* into = c.batched ? &batcher : nullptr;
        const float w = float(image.GetWidth()), h = float(image.GetHeight());
        image.DrawRegion(Rect(3.3f, 2.6f, 3.3f + w * 7.7f, 2.6f + h * 6.1f), Rect(0, 0, w, h), 0xFFFFFFFF, 0, 0, 0, into);
        // A frame's edge inside the image, mirrored.
        image.DrawRegion(Rect(70.2f, 80.7f, 120.9f, 125.1f), Rect(w, 1, w / 2, h), ColorWord(250, 200, 150, 230), 0, 0,
                         0, into);
        batcher.Flush();
    };
    ClearScreen();
    draw(own);
    const std::vector<uint32_t> expected = Screen();
    ClearScreen();
    draw(*packed);
    const std::vector<uint32_t> actual = Screen();
    int differing = 0;
    for (size_t i = 0; i < expected.size(); i++)
        differing += actual[i] != expected[i] ? 1 : 0;
    EXPECT_EQ(differing, 0);
    // Nothing of the magenta neighbours anywhere.
    for (uint32_t pixel : actual)
        ASSERT_FALSE((pixel >> 24) > 200 && ((pixel >> 16) & 0xFF) < 30 && ((pixel >> 8) & 0xFF) > 200) << pixel;
}

INSTANTIATE_TEST_SUITE_P(Table, TextureAtlasLooks,
                         ::testing::Values(LookCase{"linear_padded", Surface::TextureLinearClamp, 6, 5, 4, true},
                                           LookCase{"linear_full", Surface::TextureLinearClamp, 8, 4, 4, false},
                                           LookCase{"linear_rgb", Surface::TextureLinearClamp, 7, 3, 3, true},
                                           LookCase{"nearest_padded", Surface::TextureNearestClamp, 5, 6, 4, true},
                                           LookCase{"nearest_full", Surface::TextureNearestClamp, 4, 8, 4, false},
                                           // Shelves of 6 and 11 rows: a texture of 20.
                                           LookCase{"linear_cut", Surface::TextureLinearClamp, 9, 9, 4, true, 20},
                                           LookCase{"linear_cut_immediate", Surface::TextureLinearClamp, 7, 13, 3,
                                                    false, 24},
                                           // Shelves of 6 and 16 rows: a nearest page is a rectangle texture,
                                           // sampled in texels, so it too takes rows in steps of four.
                                           LookCase{"nearest_cut", Surface::TextureNearestClamp, 5, 14, 4, false, 24}),
                         [](const ::testing::TestParamInfo<LookCase>& info) { return std::string(info.param.name); });

// A long strip of frames goes in as a small image does; an image of many texels keeps a texture of its own.
TEST_F(TextureAtlasTest, StripsGoInLargeImagesStayApart)
{
    SurfaceAnim* strip = Cached("strip", 512, 32, 4, Red);
    SurfaceAnim* square = Cached("square", 256, 256, 4, Green);
    SurfaceAnim* wide = Cached("wide", 512, 256, 4, Blue);
    SurfaceAnim* long_ = Cached("long", 1024, 16, 4, Blue);
    ASSERT_TRUE(strip && square && wide && long_);
    EXPECT_TRUE(strip->IsInAtlas());
    EXPECT_TRUE(square->IsInAtlas());
    EXPECT_FALSE(wide->IsInAtlas());
    EXPECT_FALSE(long_->IsInAtlas());
}

// A font's glyph image goes into the linear page: its text joins the draw call of the images around it and
// looks as from the font's own texture, at its size and stretched at a fractional place.
TEST_F(TextureAtlasTest, FontTextSharesTheDrawCallOfCachedImagesAndLooksTheSame)
{
    std::filesystem::copy_file(std::string(VANTOR_BIN_DIR) + "/interface/font_century_gothic.qvfont",
                               m_dir.Path("font.qvfont"));
    QVFont font;
    ASSERT_TRUE(font.Load("font.qvfont"));
    SurfaceAnim* red = Cached("red", 4, 4, 4, Red);
    ASSERT_NE(red, nullptr);
    red->SetBlendMode(Surface::BlendPremultiplied);  // as the game's images and the fonts blend
    EXPECT_TRUE(font.GetSurface().IsInAtlas());
    EXPECT_EQ(font.GetSurface().GetTextureName(), red->GetTextureName());

    RenderBatcher batcher;
    auto draw = [&] {
        ClearScreen();
        batcher.AddQuad(red, Rect(0, 0, 16, 16), Rect(0, 0, 4, 4), 0xFFFFFFFF);
        font.DrawString(2.5f, 20.25f, "Hello `4red``!", 1.0f, 0xFFFFFFFF, nullptr, &batcher);
        font.DrawString(3.25f, 50.5f, "Quill", 1.37f, 0xFFFFFFFF, nullptr, &batcher);
        batcher.AddQuad(red, Rect(100, 100, 116, 116), Rect(0, 0, 4, 4), 0xFFFFFFFF);
        const int32_t before = batcher.GetDrawCallCount();
        batcher.Flush();
        return batcher.GetDrawCallCount() - before;
    };
    EXPECT_EQ(draw(), 1);
    const std::vector<uint32_t> packed = Screen();

    font.GetSurface().SetPackIntoAtlas(false);
    EXPECT_GT(draw(), 1) << "the text apart from the page";
    EXPECT_FALSE(font.GetSurface().IsInAtlas());
    const std::vector<uint32_t> own = Screen();
    EXPECT_NE(std::count(own.begin(), own.end(), Rgba(0, 0, 0, 255)), std::ptrdiff_t(own.size())) << "no text drawn";
    EXPECT_EQ(packed, own);
}

TEST_F(TextureAtlasTest, ImagesComeBackAfterAContextReload)
{
    SurfaceAnim* red = Cached("red", 4, 4, 4, Red);
    SurfaceAnim* green = Cached("green", 4, 4, 4, Green);
    ASSERT_TRUE(red && green);
    GetTestApp()->onUnloadSurfaces();
    EXPECT_FALSE(red->HasTexture());
    EXPECT_FALSE(green->HasTexture());
    EXPECT_EQ(GetTestApp()->GetTextureBytes(), 0);

    // Drawn again in the other order, each shows its own pixels from a page made anew.
    RenderBatcher batcher;
    ClearScreen();
    green->DrawScaledAt(0, 0, 4, 4, 0, 0xFFFFFFFF, 0, 0, 0, &batcher);
    red->DrawScaledAt(40, 0, 4, 4, 0, 0xFFFFFFFF, 0, 0, 0, &batcher);
    batcher.Flush();
    EXPECT_TRUE(NearColor(ReadPixel(8, 8), Rgba(0, 255, 0, 255)));
    EXPECT_TRUE(NearColor(ReadPixel(48, 8), Rgba(255, 0, 0, 255)));
    EXPECT_EQ(red->GetTextureName(), green->GetTextureName());
    EXPECT_EQ(GetTestApp()->GetTextureBytes(), 2 * 4 * 4 * 4);
}

// From the next frame on a page's texture holds the rows its images reach, not the whole page. A linear page that
// needs more takes its full size at once, keeping what it held; a nearest one (a rectangle texture, sampled in
// texels) just the rows it needs. Quads queued before are drawn as queued.
struct GrowCase
{
    const char* name;
    int32_t mode;
    GLint grownRows;  // the rows right after the large image came, in the middle of a frame
};

class PageRowsGrow : public TextureAtlasTest, public ::testing::WithParamInterface<GrowCase>
{};

TEST_P(PageRowsGrow, PageTextureHoldsTheRowsItsImagesReach)
{
    const GrowCase& c = GetParam();
    SurfaceAnim* red = Cached("red", 4, 4, 4, Red, c.mode);
    ASSERT_NE(red, nullptr);
    GetTestApp()->RenderFrame();
    GLint width = 0, height = 0;
    TextureSizeOf(*red, width, height);
    EXPECT_EQ(width, 1024);
    EXPECT_EQ(height, 8) << "a 6-row shelf in a texture of the rows it reaches, in steps of four";

    RenderBatcher batcher;
    auto draw = [&](SurfaceAnim* large) {
        red->DrawScaledAt(40, 0, 4, 4, 0, 0xFFFFFFFF, 0, 0, 0, &batcher);
        large->DrawScaledAt(0, 40, 0.25f, 0.25f, 0, 0xFFFFFFFF, 0, 0, 0, &batcher);
        batcher.Flush();
        for (int x = 1; x < 16; x += 2)
            for (int y = 1; y < 16; y += 2)
                EXPECT_TRUE(NearColor(ReadPixel(40 + x, y), Rgba(255, 0, 0, 255))) << 40 + x << ", " << y;
        EXPECT_TRUE(NearColor(ReadPixel(30, 70), Rgba(0, 255, 0, 255)));
    };
    ClearScreen();
    red->DrawScaledAt(0, 0, 4, 4, 0, 0xFFFFFFFF, 0, 0, 0, &batcher);
    // A shelf of 252 rows more: 258 rows in all.
    SurfaceAnim* large = Cached("large", 250, 250, 4, Green, c.mode);
    ASSERT_NE(large, nullptr);
    ASSERT_EQ(large->GetTextureName(), red->GetTextureName());
    TextureSizeOf(*red, width, height);
    EXPECT_EQ(height, c.grownRows);
    draw(large);
    for (int x = 1; x < 16; x += 2)
        for (int y = 1; y < 16; y += 2)
            EXPECT_TRUE(NearColor(ReadPixel(x, y), Rgba(255, 0, 0, 255))) << "queued before: " << x << ", " << y;

    GetTestApp()->RenderFrame();
    TextureSizeOf(*red, width, height);
    EXPECT_EQ(height, 260);
    ClearScreen();
    draw(large);
}

INSTANTIATE_TEST_SUITE_P(Table, PageRowsGrow,
                         ::testing::Values(GrowCase{"linear", Surface::TextureLinearClamp, 1024},
                                           GrowCase{"nearest", Surface::TextureNearestClamp, 260}),
                         [](const ::testing::TestParamInfo<GrowCase>& info) { return std::string(info.param.name); });

uint32_t TopRowBlue(int, int y) { return y == 0 ? Rgba(0, 0, 255, 255) : Rgba(0, 255, 0, 255); }

// Images come and go; at each frame's start the linear page's texture keeps the rows its shelves reach, and every
// image still shows its own texels, the top row of one that reaches the texture's last row included.
TEST_F(TextureAtlasTest, PageGrownAndCutWhileImagesComeAndGo)
{
    SurfaceAnim* red = Cached("red", 4, 4, 4, Red);
    ASSERT_NE(red, nullptr);
    GetTestApp()->RenderFrame();
    EXPECT_EQ(TextureRowsOf(*red), 8) << "a shelf of 6 rows";

    RenderBatcher batcher;
    auto check = [&](SurfaceAnim* tall) {
        ClearScreen();
        red->DrawScaledAt(40, 0, 4, 4, 0, 0xFFFFFFFF, 0, 0, 0, &batcher);
        if (tall)
            tall->DrawScaledAt(0, 0, 1, 1, 0, 0xFFFFFFFF, 0, 0, 0, &batcher);
        batcher.Flush();
        EXPECT_TRUE(NearColor(ReadPixel(41, 1), Rgba(255, 0, 0, 255)));
        EXPECT_TRUE(NearColor(ReadPixel(55, 15), Rgba(255, 0, 0, 255)));
        if (!tall)
            return;
        EXPECT_TRUE(NearColor(ReadPixel(2, 0), Rgba(0, 0, 255, 255))) << "the image's top row";
        EXPECT_TRUE(NearColor(ReadPixel(2, 1), Rgba(0, 255, 0, 255)));
        EXPECT_TRUE(NearColor(ReadPixel(5, 99), Rgba(0, 255, 0, 255))) << "the image's bottom row";
        EXPECT_EQ(ReadPixel(2, 100), Rgba(0, 0, 0, 255)) << "below the image";
    };
    // A shelf of 102 rows more: 108 rows in all, a multiple of four, so the texture ends with the image's border.
    SurfaceAnim* tall = Cached("tall", 6, 100, 4, TopRowBlue);
    ASSERT_NE(tall, nullptr);
    ASSERT_EQ(tall->GetTextureName(), red->GetTextureName());
    EXPECT_EQ(TextureRowsOf(*red), 1024) << "grown to its full size at once";
    check(tall);
    GetTestApp()->RenderFrame();
    EXPECT_EQ(TextureRowsOf(*red), 108);
    check(tall);

    // Let go, its shelf gives its rows back at the next frame; drawn again, it takes them again.
    tall->ReleaseTexture();
    GetTestApp()->RenderFrame();
    EXPECT_EQ(TextureRowsOf(*red), 8);
    check(nullptr);
    check(tall);
    GetTestApp()->RenderFrame();
    EXPECT_EQ(TextureRowsOf(*red), 108);
    check(tall);
}

// A page made under one app serves the next one (as one program's tests do): the next app's context loss takes its
// texture too, though an image of the first app still holds a place there.
TEST_F(TextureAtlasTest, PageFollowsTheContextOfTheNextApp)
{
    SurfaceAnim survivor;
    survivor.SetTextureMode(Surface::TextureLinearClamp);
    survivor.SetPackIntoAtlas();
    const std::vector<uint8_t> bytes = MakeQVTex(MakeImage(4, 4, 4, Blue));
    ASSERT_TRUE(survivor.LoadFromMemory(bytes.data(), int32_t(bytes.size())));
    ASSERT_TRUE(survivor.IsInAtlas());
    DestroyTestApp();
    CreateTestApp();

    SurfaceAnim* red = Cached("red", 4, 4, 4, Red);
    ASSERT_NE(red, nullptr);
    ASSERT_TRUE(red->IsInAtlas());
    const GLuint page = red->GetTextureName();
    RenderBatcher batcher;
    ClearScreen();
    red->DrawScaledAt(0, 0, 4, 4, 0, 0xFFFFFFFF, 0, 0, 0, &batcher);
    batcher.Flush();
    EXPECT_TRUE(NearColor(ReadPixel(8, 8), Rgba(255, 0, 0, 255)));
    GetTestApp()->onUnloadSurfaces();
    EXPECT_FALSE(red->HasTexture());
    EXPECT_FALSE(glIsTexture(page)) << "the page's texture outlived the context";
    survivor.ReleaseTexture();
}

// An image of the last app's context let go under the next app, in a context of its own (as one kept for the
// program's life is): the page it empties made its texture name in the old context, where the new one may have
// given that name to another texture.
TEST_F(TextureAtlasTest, ImageOfTheLastContextLetGoLeavesTheTexturesOfTheNextAlone)
{
    auto survivor = std::make_unique<SurfaceAnim>();
    survivor->SetTextureMode(Surface::TextureNearestClamp);
    survivor->SetPackIntoAtlas();
    const std::vector<uint8_t> bytes = MakeQVTex(MakeImage(4, 4, 4, Blue));
    ASSERT_TRUE(survivor->LoadFromMemory(bytes.data(), int32_t(bytes.size())));
    ASSERT_TRUE(survivor->IsInAtlas());
    const GLuint stale = survivor->GetTextureName();
    DestroyTestApp();
    m_gl.Close();
    std::string error;
    ASSERT_TRUE(m_gl.Open("media test", kSize, kSize, &error)) << error;
    CreateTestApp();
    ResetOrtho2DState();

    // Textures of their own in the new context, up to the page's old name.
    std::vector<std::unique_ptr<SurfaceAnim>> own;
    while (own.empty() || (own.back()->GetTextureName() < stale && own.size() < 64))
    {
        own.push_back(std::make_unique<SurfaceAnim>());
        ASSERT_TRUE(own.back()->LoadFromMemory(bytes.data(), int32_t(bytes.size())));
        ASSERT_FALSE(own.back()->IsInAtlas());
    }
    survivor.reset();
    for (const std::unique_ptr<SurfaceAnim>& image : own)
        EXPECT_TRUE(glIsTexture(image->GetTextureName())) << "texture " << image->GetTextureName() << " was deleted";
}

TEST_F(TextureAtlasTest, ImageToUploadOnFirstDrawTakesItsPlaceWhenQueued)
{
    SurfaceAnim* sheet = Cached("sheet", 8, 8, 4, Green, Surface::TextureNearestClamp, true);
    ASSERT_NE(sheet, nullptr);
    EXPECT_FALSE(sheet->HasTexture());
    EXPECT_FALSE(sheet->IsInAtlas());
    EXPECT_EQ(GetTestApp()->GetTextureBytes(), 0);

    RenderBatcher batcher;
    ClearScreen();
    sheet->DrawScaledAt(10, 10, 4, 4, 0, 0xFFFFFFFF, 0, 0, 0, &batcher);
    EXPECT_TRUE(sheet->IsInAtlas());
    batcher.Flush();
    EXPECT_TRUE(NearColor(ReadPixel(11, 11), Rgba(0, 255, 0, 255)));
    EXPECT_TRUE(NearColor(ReadPixel(41, 41), Rgba(0, 255, 0, 255)));
    EXPECT_EQ(ReadPixel(43, 43), Rgba(0, 0, 0, 255));
}

TEST_F(TextureAtlasTest, QueuedQuadsOfAnImageLetGoAreDrawnBeforeItsPlaceIsTaken)
{
    SurfaceAnim* red = Cached("red", 4, 4, 4, Red);
    ASSERT_NE(red, nullptr);
    RenderBatcher batcher;
    ClearScreen();
    red->DrawScaledAt(0, 0, 4, 4, 0, 0xFFFFFFFF, 0, 0, 0, &batcher);
    red->ReleaseTexture();
    // Another image of the same size may take the place now.
    SurfaceAnim* blue = Cached("blue", 4, 4, 4, Blue);
    ASSERT_NE(blue, nullptr);
    batcher.Flush();
    EXPECT_TRUE(NearColor(ReadPixel(8, 8), Rgba(255, 0, 0, 255)));
}

// An item's image let go while the images beside it in the page stay: the image that takes a place next shows
// its own art and leaves theirs alone.
TEST_F(TextureAtlasTest, ImagesBesideOneLetGoKeepTheirArt)
{
    auto load = [](SurfaceAnim& image, int width, uint32_t (*pixel)(int, int)) {
        image.SetTextureMode(Surface::TextureNearestClamp);
        image.SetPackIntoAtlas();
        const std::vector<uint8_t> bytes = MakeQVTex(MakeImage(width, 9, 4, pixel));
        return image.LoadFromMemory(bytes.data(), int32_t(bytes.size())) && image.IsInAtlas();
    };
    auto first = std::make_unique<SurfaceAnim>();
    SurfaceAnim second, third, next;
    ASSERT_TRUE(load(*first, 6, Magenta));
    ASSERT_TRUE(load(second, 6, Red));
    ASSERT_TRUE(load(third, 6, Green));
    first.reset();
    ASSERT_TRUE(load(next, 20, Blue));

    RenderBatcher batcher;
    ClearScreen();
    second.DrawScaledAt(0, 0, 4, 4, 0, 0xFFFFFFFF, 0, 0, 0, &batcher);
    third.DrawScaledAt(30, 0, 4, 4, 0, 0xFFFFFFFF, 0, 0, 0, &batcher);
    next.DrawScaledAt(0, 40, 4, 4, 0, 0xFFFFFFFF, 0, 0, 0, &batcher);
    batcher.Flush();
    for (int x = 1; x < 24; x += 4)
        for (int y = 1; y < 36; y += 4)
        {
            EXPECT_TRUE(NearColor(ReadPixel(x, y), Rgba(255, 0, 0, 255))) << x << ", " << y;
            EXPECT_TRUE(NearColor(ReadPixel(30 + x, y), Rgba(0, 255, 0, 255))) << 30 + x << ", " << y;
        }
    for (int x = 1; x < 80; x += 4)
        EXPECT_TRUE(NearColor(ReadPixel(x, 41), Rgba(0, 0, 255, 255))) << x;
}

// An image with alpha drawn in a run after an opaque image of the same page and blending is still blended: its
// clear texels leave the screen as it was.
TEST_F(TextureAtlasTest, ImageWithAlphaAfterAnOpaqueOneIsBlended)
{
    SurfaceAnim* opaque = Cached("opaque", 4, 4, 3, Blue, Surface::TextureNearestClamp);
    SurfaceAnim* clear = Cached("clear", 4, 4, 4, LeftHalfClear, Surface::TextureNearestClamp);
    ASSERT_TRUE(opaque && clear);
    ASSERT_EQ(opaque->GetTextureName(), clear->GetTextureName());
    RenderBatcher batcher;
    ClearScreen();
    opaque->DrawScaledAt(0, 0, 4, 4, 0, 0xFFFFFFFF, 0, 0, 0, &batcher);
    clear->DrawScaledAt(40, 0, 4, 4, 0, 0xFFFFFFFF, 0, 0, 0, &batcher);
    batcher.Flush();
    EXPECT_EQ(ReadPixel(8, 8), Rgba(0, 0, 255, 255));
    EXPECT_EQ(ReadPixel(44, 8), Rgba(0, 0, 0, 255)) << "a clear texel drawn opaque";
    EXPECT_TRUE(NearColor(ReadPixel(52, 8), Rgba(0, 255, 0, 255)));
}

TEST_F(TextureAtlasTest, OpaqueFramesOfAnImageInAnAtlas)
{
    SurfaceAnim* sheet = Cached("holes", 8, 8, 4, TwoHoles, Surface::TextureNearestClamp);
    ASSERT_NE(sheet, nullptr);
    ASSERT_TRUE(sheet->IsInAtlas());
    sheet->SetupFrameGrid(2, 2);
    EXPECT_TRUE(sheet->IsFrameOpaque(0, 0));
    EXPECT_FALSE(sheet->IsFrameOpaque(1, 0));
    EXPECT_FALSE(sheet->IsFrameOpaque(0, 1));
    EXPECT_TRUE(sheet->IsFrameOpaque(1, 1));
}

// Letting go a place that is not the last of its shelf leaves its neighbours theirs: places taken afterwards, of
// other widths until the page is full, never overlap an image still in use.
struct LetGoCase
{
    const char* name;
    size_t letGo;  // which of the shelf's three places
};

class AtlasPageLetGo : public ::testing::TestWithParam<LetGoCase>
{};

TEST_P(AtlasPageLetGo, NeighboursKeepTheirPlaces)
{
    struct Place
    {
        int32_t x, y, w, h;
    };
    AtlasPage page(false, 64, 32);
    std::vector<Place> kept;
    for (int i = 0; i < 3; i++)
    {
        Place p{0, 0, 12, 10};
        ASSERT_TRUE(page.Reserve(p.w, p.h, p.x, p.y));
        kept.push_back(p);
    }
    ASSERT_EQ(kept[0].y, kept[2].y) << "one shelf";
    const Place gone = kept[GetParam().letGo];
    page.Free(gone.x, gone.y, gone.w, gone.h);
    kept.erase(kept.begin() + std::ptrdiff_t(GetParam().letGo));
    for (int32_t width : {7, 5, 3, 2, 1})
    {
        Place p{0, 0, width, 10};
        while (page.Reserve(p.w, p.h, p.x, p.y))
        {
            for (const Place& q : kept)
                ASSERT_FALSE(p.x < q.x + q.w && q.x < p.x + p.w && p.y < q.y + q.h && q.y < p.y + p.h)
                    << width << " x 10 at " << p.x << ", " << p.y << " overlaps the place at " << q.x << ", " << q.y;
            kept.push_back(p);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Table, AtlasPageLetGo,
                         ::testing::Values(LetGoCase{"first", 0}, LetGoCase{"middle", 1}, LetGoCase{"last", 2}),
                         [](const ::testing::TestParamInfo<LetGoCase>& info) { return std::string(info.param.name); });

TEST(AtlasPageTest, PlacesDoNotOverlapAndAFreedPlaceIsTakenAgain)
{
    AtlasPage page(false, 64, 64);
    struct Place
    {
        int32_t x, y, w, h;
    };
    std::vector<Place> places;
    const int32_t sizes[][2] = {{30, 10}, {30, 10}, {10, 12}, {64, 20}, {20, 9}, {40, 11}};
    for (const auto& size : sizes)
    {
        Place p{0, 0, size[0], size[1]};
        ASSERT_TRUE(page.Reserve(p.w, p.h, p.x, p.y)) << p.w << " x " << p.h;
        EXPECT_GE(p.x, 0);
        EXPECT_GE(p.y, 0);
        EXPECT_LE(p.x + p.w, 64);
        EXPECT_LE(p.y + p.h, 64);
        for (const Place& q : places)
            EXPECT_FALSE(p.x < q.x + q.w && q.x < p.x + p.w && p.y < q.y + q.h && q.y < p.y + p.h)
                << p.w << " x " << p.h << " overlaps " << q.w << " x " << q.h;
        places.push_back(p);
    }
    int32_t x = 0, y = 0;
    EXPECT_FALSE(page.Reserve(64, 30, x, y)) << "no room is left for it";
    EXPECT_FALSE(page.Reserve(65, 1, x, y)) << "wider than the page";

    page.Free(places[0].x, places[0].y, places[0].w, places[0].h);
    ASSERT_TRUE(page.Reserve(30, 10, x, y));
    EXPECT_EQ(x, places[0].x);
    EXPECT_EQ(y, places[0].y);
    for (const Place& p : places)
        page.Free(p.x, p.y, p.w, p.h);
    EXPECT_TRUE(page.IsEmpty());
}

// The rows of a page's texture for the rows its shelves reach: a multiple of four where any height will do, else a
// power of two of at least 32; never more than the page may have.
struct RowsCase
{
    int32_t reach, most;
    bool anyHeight;
    int32_t rows;
};

TEST(AtlasPageRowsTest, RowsForTheShelvesReach)
{
    const RowsCase cases[] = {
        {0, 1024, true, 4},       {1, 1024, true, 4},      {4, 1024, true, 4},       {5, 1024, true, 8},
        {388, 1024, true, 388},   {673, 1024, true, 676},  {1021, 1024, true, 1024}, {1024, 1024, true, 1024},
        {61, 62, true, 62},       {62, 62, true, 62},      {0, 1024, false, 32},     {32, 1024, false, 32},
        {33, 1024, false, 64},    {658, 1024, false, 1024}, {40, 48, false, 48},     {1024, 1024, false, 1024},
    };
    for (const RowsCase& c : cases)
        EXPECT_EQ(AtlasPage::TextureRows(c.reach, c.most, c.anyHeight), c.rows)
            << c.reach << " rows of " << c.most << (c.anyHeight ? ", any height" : ", powers of two");
}

// A shelf in use takes an image no taller than it while it has room, to the last texel of its row; a new shelf
// costs rows.
TEST(AtlasPageTest, ShelvesInUseAreFilledBeforeANewOneIsOpened)
{
    AtlasPage page(false, 64, 64);
    struct Want
    {
        int32_t w, h, x, y;
    };
    const Want places[] = {
        {20, 30, 0, 0},   // the first shelf, 30 rows
        {10, 10, 20, 0},  // shorter, beside it
        {34, 12, 30, 0},  // exactly the rest of the row
        {1, 10, 0, 30},   // no room left there: a shelf of 10 rows
        {10, 8, 1, 30},   // the lowest shelf with room
    };
    for (const Want& want : places)
    {
        int32_t x = -1, y = -1;
        ASSERT_TRUE(page.Reserve(want.w, want.h, x, y)) << want.w << " x " << want.h;
        EXPECT_EQ(x, want.x) << want.w << " x " << want.h;
        EXPECT_EQ(y, want.y) << want.w << " x " << want.h;
    }
}

// A shelf whose places are all let go, in any order, is empty again: at the top its rows go back to the page (an
// image that fills the page to its last row then fits), below it is cut to the height of the next image.
TEST(AtlasPageTest, EmptiedShelvesGiveTheirRowsBack)
{
    AtlasPage page(false, 64, 64);
    int32_t x = -1, y = -1;
    ASSERT_TRUE(page.Reserve(64, 20, x, y));
    int32_t bx = 0, by = 0, cx = 0, cy = 0, dx = 0, dy = 0, ex = 0, ey = 0;
    ASSERT_TRUE(page.Reserve(20, 10, bx, by));
    ASSERT_TRUE(page.Reserve(20, 10, cx, cy));
    ASSERT_TRUE(page.Reserve(20, 10, dx, dy));
    ASSERT_EQ(by, 20);
    ASSERT_TRUE(page.Reserve(30, 16, ex, ey));
    ASSERT_EQ(ey, 30);

    page.Free(ex, ey, 30, 16);
    ASSERT_TRUE(page.Reserve(64, 34, x, y)) << "the top shelf's rows came back";
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 30);

    // The middle shelf, first and middle places before the last.
    page.Free(bx, by, 20, 10);
    page.Free(cx, cy, 20, 10);
    page.Free(dx, dy, 20, 10);
    ASSERT_TRUE(page.Reserve(16, 4, x, y));
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 20);
    ASSERT_TRUE(page.Reserve(16, 6, x, y)) << "the rest of the emptied shelf";
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 24);
}

}  // namespace
