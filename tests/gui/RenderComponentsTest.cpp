/*
 * Tests render components in a GL context: OverlayRenderComponent, RectRenderComponent and
 * UnderlineRenderComponent. The overlay tests cover image loading, frame grids, ownership of
 * surfaces, draw paths, an alpha threshold and culling. The rect tests cover fill, outline, bevel,
 * a border image cut into frames, batched framed boxes and a dimmed button, and a last test checks
 * that rotated drawing turns about the corner and restores the modelview matrix. Fixtures derive
 * from GuiGLTest, which supplies Root, AddBox, Render, ClearScreen and ReadPixel. Colours set on
 * entities use the Word layout, but read-back pixels are compared as 0xRRGGBBAA words.
 * CountingImage and RecordingImage are SurfaceAnim doubles that count destructions and draws.
 */
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <GL/gl.h>
#include <gtest/gtest.h>

#include "tests/gui/GuiGLTest.h"
#include "vantor/core/BaseApp.h"
#include "vantor/gui/Button2DComponent.h"
#include "vantor/gui/EntityUtils.h"
#include "vantor/gui/OverlayRenderComponent.h"
#include "vantor/gui/RectRenderComponent.h"
#include "vantor/gui/TextRenderComponent.h"
#include "vantor/gui/TouchHandlerComponent.h"
#include "vantor/gui/UnderlineRenderComponent.h"
#include "vantor/media/RenderBatcher.h"
#include "vantor/media/ResourceManager.h"
#include "vantor/media/SurfaceAnim.h"
#include "vantor/platform/Ortho2D.h"

namespace
{
// Colour word: alpha in byte 0, then red, green, blue.
uint32_t Word(uint8_t r, uint8_t g, uint8_t b, uint8_t a)
{
    // Trace: Word(0x30, 0x60, 0xC0, 0xFF) gives 0xC06030FF, and the box drawn with it reads back
    // as 0x3060C0FF.
    return uint32_t(a) | (uint32_t(r) << 8) | (uint32_t(g) << 16) | (uint32_t(b) << 24);
}

// 128 x 64: the left half red with a blue strip at its left edge, the right half green.
uint32_t SheetPixel(int x, int)
{
    // Ignores y, so every row is the same. The 8-pixel blue strip is what lets the draw tests tell
    // the left edge from a flipped frame.
    if (x < 8)
        return 0x0000FFFF;
    return x < 64 ? 0xFF0000FF : 0x00FF00FF;
}

// Each destruction increments the shared counter, so the counter must outlive every image that
// points at it.
class CountingImage : public SurfaceAnim
{
public:
    explicit CountingImage(int* deleted) : m_deleted(deleted) {}
    ~CountingImage() override { ++*m_deleted; }

private:
    int* m_deleted;
};

// A 128 x 64 image without a texture that records its draw calls.
class RecordingImage : public SurfaceAnim
{
public:
    // Sets the size fields directly and cuts a 1 x 1 frame grid, so frame setup and drawing work
    // without loading a file.
    RecordingImage()
    {
        m_imageWidth = 128;
        m_imageHeight = 64;
        m_fileName = "recording";
        SetupFrameGrid(1, 1);
    }
    // Both draw entry points are counted, so the test sees a draw whichever path the component
    // takes.
    void Draw(float, float, uint32_t, float, float, float, RenderBatcher*) override { draws++; }
    void DrawRegion(const Rect&, const Rect&, uint32_t, float, float, float, RenderBatcher*) override { draws++; }
    int draws = 0;
};

// Takes the top byte of a read-back pixel, which is red in the 0xRRGGBBAA layout.
uint8_t Red(uint32_t rgba) { return uint8_t(rgba >> 24); }

struct Point
{
    int x, y;
};

class OverlayRenderTest : public GuiGLTest
{
protected:
    void SetUp() override
    {
        GuiGLTest::SetUp();
        // Writes the test sheet to a file and keeps its path, so each test can load it by name
        // through "fileName".
        sheet = WriteImage("sheet.qvtex", 128, 64, SheetPixel);
        // The box starts at (100, 100) with size 0, so any size it gets afterwards comes from the
        // overlay's image.
        entity = AddBox(Root(), "image", 100, 100, 0, 0);
        overlay = new OverlayRenderComponent();
        entity->AttachComponent(overlay);
    }
    Vector2 Var(const char* name) { return entity->GetVar(name)->GetVector2(); }

    std::string sheet;
    Entity* entity = nullptr;
    OverlayRenderComponent* overlay = nullptr;
};

TEST_F(OverlayRenderTest, FrameSizes)
{
    // Trace: loading gives a single 128 x 64 frame. Cutting 2 across gives 64 x 64 frames, and
    // "size2d" is the frame size times "scale2d", so 32 x 32 at 0.5 and 64 x 64 at 1.
    entity->GetVar("scale2d")->Assign(Vector2(0.5f, 0.5f));
    overlay->GetVar("fileName")->Assign(sheet);
    EXPECT_EQ(overlay->GetVar("frameSize2d")->GetVector2(), Vector2(128, 64));
    SetupEntityImageFrames(entity, 2, 1, 1, -1);
    EXPECT_EQ(overlay->GetVar("frameSize2d")->GetVector2(), Vector2(64, 64));
    EXPECT_EQ(Var("size2d"), Vector2(32, 32));
    EXPECT_EQ(overlay->GetVar("totalFramesX")->GetUint32(), 2u);
    entity->GetVar("scale2d")->Assign(Vector2(1, 1));
    EXPECT_EQ(Var("size2d"), Vector2(64, 64));

    // The same name again reuses the cached image; a file that cannot load leaves "size2d" alone.
    SurfaceAnim* first = overlay->GetSurface();
    // The same path returns the same surface pointer from the cache.
    overlay->GetVar("fileName")->Assign(sheet);
    EXPECT_EQ(overlay->GetSurface(), first);
    // A file that fails to load clears the surface and the frame size but leaves the last "size2d"
    // in place. An empty name also clears the surface.
    overlay->GetVar("fileName")->Assign(m_app->GetDirectory() + "missing.qvtex");
    EXPECT_EQ(overlay->GetSurface(), nullptr);
    EXPECT_EQ(overlay->GetVar("frameSize2d")->GetVector2(), Vector2(0, 0));
    EXPECT_EQ(Var("size2d"), Vector2(64, 64));
    overlay->GetVar("fileName")->Assign("");
    EXPECT_EQ(overlay->GetSurface(), nullptr);
}

TEST_F(OverlayRenderTest, SetupAnimErrors)
{
    m_log.Clear();
    SetupEntityImageFrames(entity, 2, 1, -1, -1);
    EXPECT_TRUE(m_log.HasLine("ERROR: OverlayRenderComponent::SetupAnim: Must load an image first"));
    overlay->GetVar("fileName")->Assign(sheet);
    SetupEntityImageFrames(entity, 2, 1, -1, -1);
    // A count of zero across or down is rejected with an error, and the earlier 2 x 1 grid with
    // its 64 x 64 frames stays in place.
    for (auto counts : {std::pair<uint32_t, uint32_t>{0, 1}, {2, 0}})
    {
        m_log.Clear();
        SetupEntityImageFrames(entity, counts.first, counts.second, -1, -1);
        EXPECT_TRUE(m_log.HasLine("ERROR: OverlayRenderComponent::SetupAnim: frame counts must be at least 1"));
        EXPECT_EQ(overlay->GetVar("totalFramesX")->GetUint32(), 2u);
        EXPECT_EQ(overlay->GetVar("frameSize2d")->GetVector2(), Vector2(64, 64));
    }
}

TEST_F(OverlayRenderTest, Ownership)
{
    int deleted = 0;
    auto* one = new CountingImage(&deleted);
    auto* two = new CountingImage(&deleted);
    // Trace: replacing owned image one with owned image two deletes one, so the count is 1.
    overlay->SetSurface(one, true);
    overlay->SetSurface(two, true);
    EXPECT_EQ(deleted, 1);
    overlay->SetSurface(two, false);  // the image it holds: kept, and still owned
    EXPECT_EQ(deleted, 1);
    // Trace: loading by name replaces owned image two and deletes it, so the count is 2.
    overlay->GetVar("fileName")->Assign(sheet);  // a cached image replaces the owned one
    EXPECT_EQ(deleted, 2);
    SurfaceAnim* cached = overlay->GetSurface();
    auto* three = new CountingImage(&deleted);
    // Setting an owned image over a cached one must not delete the cached one: the resource
    // manager still holds the same pointer.
    overlay->SetSurface(three, true);
    EXPECT_EQ(App()->GetResourceManager().FindResource(sheet)->surface, cached);
    // Deleting the entity deletes the owned image three, so the count is 3.
    Root()->DetachChild(entity, true);
    EXPECT_EQ(deleted, 3);

    // Not owned: never deleted by the component.
    auto* kept = new CountingImage(&deleted);
    Entity* other = AddBox(Root(), "other", 0, 0, 0, 0);
    auto* otherOverlay = new OverlayRenderComponent();
    other->AttachComponent(otherOverlay);
    otherOverlay->SetSurface(kept, false);
    Root()->DetachChild(other, true);
    EXPECT_EQ(deleted, 3);
    // The component did not delete the image it did not own, so the test frees it here.
    delete kept;
}

TEST_F(OverlayRenderTest, DrawPaths)
{
    overlay->GetVar("fileName")->Assign(sheet);
    // Two frames across means each is 64 x 64. The box starts at (100, 100), so each probe below
    // is 100 plus a source column, scaled.
    SetupEntityImageFrames(entity, 2, 1, 0, 0);
    struct Case
    {
        const char* name;
        float alpha;
        Vector2 scale;
        uint32_t frameX;
        bool flipX;
        int probeX;  // probed at y 120
        uint32_t expected;
    };
    const uint32_t black = 0x000000FF, red = 0xFF0000FF, green = 0x00FF00FF, blue = 0x0000FFFF;
    // Trace: frame 0 shows the blue strip at x 100 to 107 and red after it, and frame 1 is green.
    // FlipX mirrors frame 0, moving the strip to x 156 to 163. Scale 2 stretches the frame to 128
    // pixels, so x 220 samples source column 60, which is red. Scale 0 draws nothing and leaves
    // black.
    const std::vector<Case> cases = {
        {"frame 0", 1.0f, {1, 1}, 0, false, 102, blue},
        {"frame 0 inside", 1.0f, {1, 1}, 0, false, 150, red},
        {"frame 1", 1.0f, {1, 1}, 1, false, 102, green},
        {"flipped frame 0", 1.0f, {1, 1}, 0, true, 161, blue},
        {"flipped frame 0, left side", 1.0f, {1, 1}, 0, true, 102, red},
        {"scaled", 1.0f, {2, 1}, 0, false, 220, red},
        {"scale 0", 1.0f, {0, 1}, 0, false, 102, black},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        entity->GetVar("alpha")->Assign(c.alpha);
        entity->GetVar("scale2d")->Assign(c.scale);
        overlay->GetVar("frameX")->Assign(c.frameX);
        overlay->GetVar("flipX")->Assign(uint32_t(c.flipX ? 1 : 0));
        ClearScreen();
        Render();
        EXPECT_TRUE(NearColor(ReadPixel(c.probeX, 120), c.expected, 3));
    }
}

// Faint images are drawn down to an alpha just above 0.01; the draws are counted, since such a faint image
// leaves the screen almost black.
TEST_F(OverlayRenderTest, AlphaThreshold)
{
    auto* image = new RecordingImage();
    overlay->SetSurface(image, true);
    // Alpha 0.01 itself is skipped while 0.011 is drawn, so the cutoff is strictly greater than
    // 0.01.
    for (const std::pair<float, int>& c : {std::pair<float, int>{0.0f, 0}, {0.01f, 0}, {0.011f, 1}, {1.0f, 1}})
    {
        SCOPED_TRACE("alpha " + std::to_string(c.first));
        entity->GetVar("alpha")->Assign(c.first);
        image->draws = 0;
        Render();
        EXPECT_EQ(image->draws, c.second);
    }
}

// Unrotated images wholly above or below the view are skipped; rotated ones are left to the image.
TEST_F(OverlayRenderTest, Culling)
{
    auto* image = new RecordingImage();
    overlay->SetSurface(image, true);
    // Four frames down cut the 64-pixel-tall sheet into strips 16 pixels tall.
    SetupEntityImageFrames(entity, 1, 4, 0, 0);  // frames of 128 x 16
    struct Case
    {
        float y;
        float rotation;
        int draws;
    };
    // Trace: at y −17 all 16 rows lie above 0, so the strip is skipped, while at −16 its bottom
    // edge reaches 0 and it is drawn. The fixture's view likewise draws at y 768 and skips at 769.
    // A nonzero rotation skips the cull entirely.
    for (const Case& c :
         {Case{-17, 0, 0}, Case{-16, 0, 1}, Case{-17, 90, 1}, Case{768, 0, 1}, Case{769, 0, 0}, Case{769, 45, 1}})
    {
        SCOPED_TRACE(std::to_string(c.y) + " rotated " + std::to_string(c.rotation));
        entity->GetVar("pos2d")->Assign(Vector2(100, c.y));
        entity->GetVar("rotation")->Assign(c.rotation);
        image->draws = 0;
        Render();
        EXPECT_EQ(image->draws, c.draws);
    }
}

class RectRenderTest : public GuiGLTest
{
protected:
    // Each box is 200 x 100 at (100, 100). "rect" keeps the last component attached, so tests can
    // set its variables.
    Entity* Box(uint32_t color, float alpha)
    {
        Entity* e = AddBox(Root(), "box", 100, 100, 200, 100);
        e->GetVar("color")->Assign(color);
        e->GetVar("alpha")->Assign(alpha);
        rect = new RectRenderComponent();
        e->AttachComponent(rect);
        return e;
    }
    RectRenderComponent* rect = nullptr;
};

TEST_F(RectRenderTest, FillOutlineAndStyles)
{
    Entity* e = Box(Word(0x30, 0x60, 0xC0, 0xFF), 1.0f);
    Render();
    EXPECT_TRUE(NearColor(ReadPixel(200, 150), 0x3060C0FF));
    EXPECT_TRUE(NearColor(ReadPixel(100, 150), 0x3060C0FF));  // no outline by default
    // The fill covers x 100 to 299, and column 99 just outside it stays black.
    EXPECT_TRUE(NearColor(ReadPixel(99, 150), 0x000000FF));

    // The outline is exactly "borderColor", not faded by "alpha".
    e->GetVar("color")->Assign(Word(255, 255, 255, 255));
    e->GetVar("alpha")->Assign(0.5f);
    rect->GetVar("borderColor")->Assign(Word(0, 255, 0, 255));
    ClearScreen();
    Render();
    EXPECT_TRUE(NearColor(ReadPixel(100, 150), 0x00FF00FF));
    EXPECT_TRUE(NearColor(ReadPixel(299, 150), 0x00FF00FF));
    // The outline keeps its full green on the edge columns 100 and 299. The white fill at alpha
    // 0.5 reads as grey, near 0x80, over black.
    EXPECT_TRUE(NearColor(ReadPixel(200, 150), 0x808080FF, 3));

    // Outline only, with the default border: nothing at all.
    rect->GetVar("borderColor")->Assign(uint32_t(0xFFFFFF00));
    // Style 2 draws the outline only, and the border colour set here draws nothing, so the box
    // leaves no pixels at all.
    rect->GetVar("visualStyle")->Assign(uint32_t(2));
    ClearScreen();
    Render();
    EXPECT_TRUE(NearColor(ReadPixel(200, 150), 0x000000FF));
    EXPECT_TRUE(NearColor(ReadPixel(100, 150), 0x000000FF));

    // Alpha 0.01 hides the box.
    rect->GetVar("visualStyle")->Assign(uint32_t(0));
    // A fill at alpha 0.01 is skipped.
    e->GetVar("alpha")->Assign(0.01f);
    ClearScreen();
    Render();
    EXPECT_TRUE(NearColor(ReadPixel(200, 150), 0x000000FF));
}

TEST_F(RectRenderTest, BevelIsLightTopLeftAndDarkBottomRight)
{
    Box(Word(128, 128, 128, 255), 1.0f);
    rect->GetVar("visualStyle")->Assign(uint32_t(1));
    Render();
    // The red channel of the flat middle is the reference. The top row (100) and the left column
    // (100) must be more than 10 brighter, and the bottom row (199) and the right column (299)
    // more than 10 darker.
    const int fill = Red(ReadPixel(200, 150));
    EXPECT_GT(Red(ReadPixel(200, 100)), fill + 10);
    EXPECT_GT(Red(ReadPixel(100, 150)), fill + 10);
    EXPECT_LT(Red(ReadPixel(200, 199)), fill - 10);
    EXPECT_LT(Red(ReadPixel(299, 150)), fill - 10);
}

TEST_F(RectRenderTest, Underline)
{
    // The label's bottom edge is at y 30. The underline must light row 31 across x 12 to 108 while
    // rows 28 and 34, and columns 5 and 115, stay dark.
    Entity* e = AddBox(Root(), "label", 10, 10, 100, 20);
    e->AttachComponent(new UnderlineRenderComponent());
    for (float alpha : {1.0f, 0.01f, 0.0f})
    {
        SCOPED_TRACE(alpha);
        e->GetVar("alpha")->Assign(alpha);
        ClearScreen();
        Render();
        int row31 = 0;
        for (int x : {12, 60, 108})
            row31 += Red(ReadPixel(x, 31));
        if (alpha > 0)
            EXPECT_GT(row31, 0);
        else
            EXPECT_EQ(row31, 0);
        // Unlike the rect fill, the underline still draws at alpha 0.01, and only alpha 0 leaves
        // row 31 dark.
        EXPECT_EQ(Red(ReadPixel(60, 28)) + Red(ReadPixel(60, 34)) + Red(ReadPixel(5, 31)) + Red(ReadPixel(115, 31)), 0);
    }
}

// A box framed by the white border image: the frame takes its opacity from "alpha", the image is cut once.
TEST_F(RectRenderTest, FramedBox)
{
    const std::string white = std::string(VANTOR_BIN_DIR) + "/game/gui_box_white.qvtex";
    Entity* e = Box(Word(0, 0, 255, 255), 0.5f);
    // This border colour has its alpha byte at 0, yet the frame still shows, at half strength from
    // the entity's 0.5 "alpha".
    rect->GetVar("borderColor")->Assign(Word(255, 255, 255, 0));
    rect->GetVar("bmpBorderFileName")->Assign(white);
    SurfaceAnim* frames = App()->GetResourceManager().GetCachedSurfaceAnim(white, false);
    ASSERT_NE(frames, nullptr);
    // Assigning the border file cuts the cached image into 3 x 3 frames of 10 x 10.
    EXPECT_EQ(frames->GetFramesAcross(), 3);
    EXPECT_EQ(frames->GetFramesDown(), 3);
    EXPECT_FLOAT_EQ(frames->GetFrameWidth(), 10);
    EXPECT_FLOAT_EQ(frames->GetFrameHeight(), 10);
    Render();
    // White frame and blue fill at alpha 0.5 both read back near 0x7F, and the corner pixel stays
    // black because the frame is rounded there.
    EXPECT_TRUE(NearColor(ReadPixel(102, 150), 0x7F7F7FFF, 3));  // frame: white at alpha byte 127
    EXPECT_TRUE(NearColor(ReadPixel(200, 104), 0x7F7F7FFF, 3));
    EXPECT_TRUE(NearColor(ReadPixel(200, 150), 0x00007FFF, 3));  // fill
    EXPECT_TRUE(NearColor(ReadPixel(100, 100), 0x000000FF, 3));  // rounded corner

    // A second box on the file keeps the cut; so does a box on an image another user cut differently.
    Entity* second = AddBox(Root(), "second", 400, 100, 100, 100);
    auto* secondRect = new RectRenderComponent();
    second->AttachComponent(secondRect);
    secondRect->GetVar("bmpBorderFileName")->Assign(white);
    EXPECT_EQ(frames->GetFramesAcross(), 3);
    const std::string raised = std::string(VANTOR_BIN_DIR) + "/game/gui_box_upwhite.qvtex";
    SurfaceAnim* other = App()->GetResourceManager().GetCachedSurfaceAnim(raised, false);
    ASSERT_NE(other, nullptr);
    // This image is cut 2 x 2 first, and a box that uses it must keep that grid and not recut it
    // to 3 x 3.
    other->SetupFrameGrid(2, 2);
    secondRect->GetVar("bmpBorderFileName")->Assign(raised);
    EXPECT_EQ(other->GetFramesAcross(), 2);
    (void)e;
}

// Framed boxes wait in the batch, fills and all (the frames go out in one draw, the fills in another), and look as
// the fill drawn at once looks: the same pixels, to the level, for opaque, translucent and faint fills at whole and
// fractional places, snapped to pixels or not, over a backdrop the translucent ones blend with.
TEST_F(RectRenderTest, FramedBoxesFillInTheBatchAsTheFillDrawnAtOnce)
{
    const std::string white = std::string(VANTOR_BIN_DIR) + "/game/gui_box_white.qvtex";
    const uint32_t frameColor = Word(255, 255, 255, 255);
    struct Placed
    {
        float x, y;
        uint32_t fill;
    };
    // Nine boxes mix whole, half and quarter offsets with opaque, translucent and nearly clear
    // fills. The translucent ones show any difference in how they blend.
    const Placed boxes[] = {
        {100, 100, Word(0, 0, 255, 255)},
        {320.4f, 100.6f, Word(255, 255, 255, 128)},
        {540.5f, 120.25f, Word(30, 200, 90, 77)},
        {100.75f, 300.5f, Word(250, 120, 10, 1)},
        {400.25f, 300.75f, Word(255, 255, 255, 255)},
        {650.5f, 300, Word(165, 227, 251, 255)},
        {100, 500.5f, Word(165, 227, 251, 200)},
        {320.75f, 500.25f, Word(77, 13, 190, 255)},
        {540, 500, Word(3, 129, 254, 31)},
    };
    for (const Placed& b : boxes)
    {
        Entity* e = AddBox(Root(), "box", b.x, b.y, 200, 100);
        e->GetVar("color")->Assign(b.fill);
        auto* box = new RectRenderComponent();
        e->AttachComponent(box);
        box->GetVar("borderColor")->Assign(frameColor);
        box->GetVar("bmpBorderFileName")->Assign(white);
    }
    SurfaceAnim* frames = App()->GetResourceManager().GetCachedSurfaceAnim(white, false);
    ASSERT_NE(frames, nullptr);
    // Sixteen vertical strips, each 64 pixels wide and a different colour, give the translucent
    // fills a varied backdrop to blend with.
    const auto backdrop = [this] {
        ClearScreen();
        for (int i = 0; i < 16; i++)
            FillRect2D(Word(uint8_t(i * 16), uint8_t(255 - i * 16), uint8_t(i * 37), 255), float(i * 64), 0, 64,
                       float(kHeight));
    };
    const auto screen = [] {
        std::vector<uint8_t> pixels(size_t(kWidth) * kHeight * 4);
        glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        return pixels;
    };
    // Both pixel-snapping modes must give matching results.
    for (bool snap : {true, false})
    {
        SCOPED_TRACE(snap ? "snapped" : "not snapped");
        App()->SetSnapToPixels(snap);
        backdrop();
        const int32_t callsBefore = GetSharedBatcher().GetDrawCallCount();
        Render();
        // All nine framed boxes must go out in two draw calls, one for the frames and one for the
        // fills.
        EXPECT_EQ(GetSharedBatcher().GetDrawCallCount() - callsBefore, 2);
        const std::vector<uint8_t> batched = screen();

        backdrop();
        for (const Placed& b : boxes)
            DrawFramedBox2D(Rect(b.x, b.y, b.x + 200, b.y + 100), b.fill, frameColor, frames, true);
        const std::vector<uint8_t> atOnce = screen();
        size_t differing = 0, first = 0;
        // Only the three colour bytes of each pixel are compared. The alpha byte read back is
        // ignored.
        for (size_t i = 0; i < batched.size(); i += 4)
            if (std::memcmp(&batched[i], &atOnce[i], 3) != 0 && differing++ == 0)
                first = i / 4;
        // glReadPixels fills rows from the bottom up, so the row is flipped to give the screen y
        // of the first mismatch.
        EXPECT_EQ(differing, 0u) << "first at (" << first % kWidth << ", " << kHeight - 1 - first / kWidth << ")";
    }
}

// A pressed Dim button shows its box at half its alpha.
TEST_F(RectRenderTest, PressedDimButton)
{
    Entity* e = Box(Word(255, 255, 255, 255), 0.8f);
    e->AttachComponent(new TouchHandlerComponent());
    auto* button = new Button2DComponent();
    button->GetVar("buttonStyle")->Assign(uint32_t(Button2DComponent::ClickTrigger::OnRelease));
    e->AttachComponent(button);
    // A touch in the middle of the box presses the button, which halves "alpha" from 0.8 to 0.4.
    // White at 0.4 reads back near 0x66.
    PostTouch(App(), MessageType::TouchStart, 200, 150, 0);
    EXPECT_FLOAT_EQ(e->GetVar("alpha")->GetFloat(), 0.4f);
    Render();
    EXPECT_TRUE(NearColor(ReadPixel(200, 150), 0x666666FF, 3));
}

// Rotated drawing turns about the entity's corner and gives the matrix back: a red box drawn after it lands
// where it stands.
TEST_F(RectRenderTest, RotationTurnsAboutTheCornerAndIsUndone)
{
    struct Case
    {
        const char* name;
        std::function<void(Entity*)> attach;
        Point turned;  // lit by the drawing turned a quarter round (clockwise on the screen) about (300, 300)
        Point unturned;  // lit only without the turn
    };
    // Trace: a 200 x 40 box at (300, 300), turned 90 degrees about its corner, covers x 260 to 300
    // and y 300 to 500. Each "turned" point lies inside that area, and each "unturned" point lies
    // inside only the unrotated 300 to 500 by 300 to 340 box.
    const std::vector<Case> cases = {
        {"rect",
         [](Entity* e) { e->AttachComponent(new RectRenderComponent()); },
         {280, 400},
         {400, 320}},
        {"underline",
         [](Entity* e) { e->AttachComponent(new UnderlineRenderComponent()); },
         {259, 400},
         {400, 341}},
        {"text",
         [](Entity* e) {
             auto* text = new TextRenderComponent();
             e->AttachComponent(text);
             text->GetVar("text")->Assign(std::string("HHHHHHHHH"));
         },
         {290, 340},
         {340, 310}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Entity* turned = AddBox(Root(), "turned", 300, 300, 200, 40);
        turned->GetVar("rotation")->Assign(90.0f);
        c.attach(turned);
        Entity* marker = AddBox(Root(), "marker", 600, 600, 20, 20);
        marker->GetVar("color")->Assign(Word(255, 0, 0, 255));
        marker->AttachComponent(new RectRenderComponent());
        GLint depthBefore = 0, depthAfter = 0;
        // An equal modelview stack depth before and after the render shows that the rotation's
        // matrix push was popped.
        glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depthBefore);
        ClearScreen();
        Render();
        glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depthAfter);
        EXPECT_EQ(depthAfter, depthBefore);
        EXPECT_GT(Red(ReadPixel(c.turned.x, c.turned.y)), 100);
        EXPECT_EQ(Red(ReadPixel(c.unturned.x, c.unturned.y)), 0);
        // The red marker drawn after the turned entity must land unrotated at (600, 600), which
        // shows the matrix was restored and not just popped.
        EXPECT_TRUE(NearColor(ReadPixel(610, 610), 0xFF0000FF, 3));
        // Removing all children clears both boxes, so the next case starts on an empty root.
        Root()->DeleteAllChildren();
    }
}

}  // namespace
