#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/gui/GuiGLTest.h"
#include "vantor/gui/TextBoxRenderComponent.h"
#include "vantor/gui/TextRenderComponent.h"
#include "vantor/media/RenderBatcher.h"

namespace
{
// One glyph quad queued in the shared batcher: top-left corner and colour bytes.
struct Quad
{
    float x, y;
    uint8_t r, g, b, a;
};

class TextTest : public GuiGLTest
{
protected:
    void SetUp() override
    {
        GuiGLTest::SetUp();
        GetSharedBatcher().Flush();
    }
    // Runs the entity's own "OnRender" at the screen origin and returns the quads it queued.
    std::vector<Quad> Draw(Entity* e)
    {
        VariantList list{Variant(Vector2(0, 0))};
        (*e->GetFunction("OnRender"))(&list);
        std::vector<Quad> quads;
        const std::vector<BatchVertex>& v = GetSharedBatcher().GetVertices();
        for (size_t i = 0; i + 6 <= v.size(); i += 6)
        {
            Quad q{v[i].x, v[i].y, v[i].color[0], v[i].color[1], v[i].color[2], v[i].color[3]};
            for (size_t k = i; k < i + 6; k++)
            {
                q.x = std::min(q.x, v[k].x);
                q.y = std::min(q.y, v[k].y);
            }
            quads.push_back(q);
        }
        GetSharedBatcher().Flush();
        return quads;
    }
    Entity* Label(const std::string& text)
    {
        Entity* e = AddBox(Root(), "label", 100, 200, 0, 0);
        label = new TextRenderComponent();
        e->AttachComponent(label);
        label->GetVar("text")->Assign(text);
        return e;
    }
    Entity* TextBox(float width, const std::string& text, uint32_t style = 0)
    {
        Entity* e = AddBox(Root(), "box", 100, 200, width, 0);
        e->GetVar("timingSystem")->Assign(uint32_t(0));
        e->GetFunction("OnSizeChanged")->Connect([this](VariantList*) { sizeChanges++; });
        box = new TextBoxRenderComponent();
        box->GetVar("style")->Assign(style);
        e->AttachComponent(box);
        box->GetVar("text")->Assign(text);
        return e;
    }

    TextRenderComponent* label = nullptr;
    TextBoxRenderComponent* box = nullptr;
    int sizeChanges = 0;
};

// The size is the measured glyphs: 10 per character across, 3 + 14 down.
TEST_F(TextTest, LabelSizeFollowsTextFontAndScale)
{
    Entity* e = Label("abc");
    EXPECT_EQ(e->GetVar("size2d")->GetVector2(), Vector2(30, 17));
    label->GetVar("text")->Assign("abcd");
    EXPECT_EQ(e->GetVar("size2d")->GetVector2(), Vector2(40, 17));
    label->GetVar("font")->Assign(uint32_t(1));
    EXPECT_EQ(e->GetVar("size2d")->GetVector2(), Vector2(64, 17));
    e->GetVar("scale2d")->Assign(Vector2(0.5f, 0.5f));
    EXPECT_EQ(e->GetVar("size2d")->GetVector2(), Vector2(32, 8.5f));
}

TEST_F(TextTest, LabelShadowDisabledAndCulling)
{
    Entity* e = Label("abc");
    std::vector<Quad> quads = Draw(e);
    ASSERT_EQ(quads.size(), 3u);
    EXPECT_FLOAT_EQ(quads[0].x, 100);
    EXPECT_FLOAT_EQ(quads[0].y, 203);

    label->GetVar("shadowColor")->Assign(uint32_t(0x000000FF));
    quads = Draw(e);
    ASSERT_EQ(quads.size(), 6u);
    EXPECT_FLOAT_EQ(quads[0].x, 102);  // the shadow first, 2 pixels right and down, black
    EXPECT_FLOAT_EQ(quads[0].y, 205);
    EXPECT_EQ(quads[0].r + quads[0].g + quads[0].b, 0);
    EXPECT_FLOAT_EQ(quads[3].x, 100);
    EXPECT_GT(quads[3].r, 200);

    label->GetVar("shadowColor")->Assign(uint32_t(0));
    label->GetVar("disabled")->Assign(uint32_t(1));
    for (auto alpha : {std::pair<float, int>{1.0f, 127}, {0.3f, 76}})
    {
        e->GetVar("alpha")->Assign(alpha.first);
        quads = Draw(e);
        ASSERT_EQ(quads.size(), 3u);
        EXPECT_NEAR(quads[0].a, alpha.second, 1);
    }
    e->GetVar("alpha")->Assign(1.0f);
    label->GetVar("disabled")->Assign(uint32_t(0));

    struct Case
    {
        float y;
        size_t quads;
    };
    for (const Case& c : {Case{-18, 0}, Case{-17, 3}, Case{760, 3}, Case{769, 0}})
    {
        SCOPED_TRACE(c.y);
        e->GetVar("pos2d")->Assign(Vector2(100, c.y));
        EXPECT_EQ(Draw(e).size(), c.quads);
    }
    e->GetVar("pos2d")->Assign(Vector2(100, 200));
    label->GetVar("style")->Assign(uint32_t(2));
    EXPECT_TRUE(Draw(e).empty());
    e->GetVar("visible")->Assign(uint32_t(0));
    label->GetVar("style")->Assign(uint32_t(0));
    EXPECT_TRUE(Draw(e).empty());
}

TEST_F(TextTest, WaveAppliesColourCodes)
{
    Entity* e = Label("`4ab");
    label->GetVar("style")->Assign(uint32_t(1));
    const std::vector<Quad> quads = Draw(e);
    ASSERT_EQ(quads.size(), 2u);
    EXPECT_EQ(quads[0].r, 255);
    EXPECT_EQ(quads[0].g, 0);
    EXPECT_NEAR(quads[0].y, 200 + 3 + std::sin(100.0f / 35.0f) * 8.0f, 0.01f);
    EXPECT_NEAR(quads[1].y, 200 + 3 + std::sin(110.0f / 35.0f) * 8.0f, 0.01f);
}

TEST_F(TextTest, TextBoxWraps)
{
    Entity* e = TextBox(200, "aaaaaaaaaa bbbbbbbbbb cccccccccc");
    EXPECT_EQ(box->GetVar("totalLines")->GetUint32(), 3u);
    EXPECT_FLOAT_EQ(e->GetVar("size2d")->GetVector2().y, 60);
    EXPECT_FLOAT_EQ(e->GetVar("size2d")->GetVector2().x, 200);
    EXPECT_FLOAT_EQ(box->GetVar("totalHeightInPixels")->GetFloat(), 60);
    EXPECT_EQ(sizeChanges, 1);
    const std::vector<Quad> quads = Draw(e);
    ASSERT_EQ(quads.size(), 30u);
    EXPECT_FLOAT_EQ(quads[10].y, 223);
    EXPECT_FLOAT_EQ(quads[20].y, 243);

    // "fontScale" alone does not re-wrap; the next text does.
    box->GetVar("fontScale")->Assign(2.0f);
    EXPECT_EQ(sizeChanges, 1);
    EXPECT_EQ(box->GetVar("totalLines")->GetUint32(), 3u);
    box->GetVar("text")->Assign("aaaaaaaaaa bbbbbbbbbb");
    EXPECT_EQ(sizeChanges, 2);
    EXPECT_FLOAT_EQ(e->GetVar("size2d")->GetVector2().y, 80);
}

TEST_F(TextTest, TextBoxAlignment)
{
    Entity* e = TextBox(200, "abc");
    EXPECT_FLOAT_EQ(Draw(e)[0].x, 100);
    box->GetVar("textAlignment")->Assign(uint32_t(5));
    EXPECT_FLOAT_EQ(Draw(e)[0].x, 185);
    box->GetVar("textAlignment")->Assign(uint32_t(1));
    EXPECT_FLOAT_EQ(Draw(e)[0].x, 100);
}

// Colour codes of lines above the view still colour the visible lines.
TEST_F(TextTest, TextBoxCarriesColoursFromHiddenLines)
{
    Entity* e = TextBox(200, "`4aaaaaaaaaa bbbbbbbbbb cccccccccc");
    e->GetVar("pos2d")->Assign(Vector2(100, -45));
    const std::vector<Quad> quads = Draw(e);
    ASSERT_EQ(quads.size(), 10u);
    EXPECT_FLOAT_EQ(quads[0].y, -2);
    EXPECT_EQ(quads[0].r, 255);
    EXPECT_EQ(quads[0].g, 0);
    EXPECT_EQ(quads[0].b, 0);
}

TEST_F(TextTest, TextBoxReveal)
{
    Entity* e = TextBox(300, "`4abcdefghijklmnop", 1);
    EXPECT_TRUE(Draw(e).empty());
    Frame(150);
    EXPECT_EQ(Draw(e).size(), 3u);  // "`4abc": the code's two characters count here...
    Frame(150);
    const std::vector<Quad> quads = Draw(e);
    ASSERT_EQ(quads.size(), 10u);  // ...but take no time: 10 letters after 300 ms
    EXPECT_EQ(quads[0].r, 255);
    EXPECT_EQ(quads[0].g, 0);

    // A new text starts over.
    box->GetVar("text")->Assign("abcdefghij klmnopqrst");
    EXPECT_TRUE(Draw(e).empty());
    Frame(300);
    EXPECT_EQ(Draw(e).size(), 10u);

    // No time per character shows everything at once.
    box->GetVar("effectPower")->Assign(0.0f);
    EXPECT_EQ(Draw(e).size(), 21u);  // the space is a glyph too
    box->GetVar("effectPower")->Assign(-5.0f);
    EXPECT_EQ(Draw(e).size(), 21u);
    // Nor does a time per character too small to count with, or one that is not a number.
    for (float tiny : {1e-30f, std::numeric_limits<float>::denorm_min(), std::numeric_limits<float>::quiet_NaN()})
    {
        box->GetVar("effectPower")->Assign(tiny);
        EXPECT_EQ(Draw(e).size(), 21u);
    }
    // A time per character beyond any clock shows nothing yet.
    box->GetVar("effectPower")->Assign(1e30f);
    box->GetVar("text")->Assign("abcdefghij klmnopqrst");
    Frame(300);
    EXPECT_TRUE(Draw(e).empty());
    // After more than one such time the colour code's two characters, each worth 3e9 ms, are taken back.
    box->GetVar("effectPower")->Assign(3e9f);
    box->GetVar("text")->Assign("`4abc");
    Frame(3.1e9);
    EXPECT_TRUE(Draw(e).empty());
}

// Lines the reveal has finished look as they do in a plain box: centred, with colours carried on.
TEST_F(TextTest, RevealedLinesLookPlain)
{
    Entity* e = TextBox(200, "`4aaaaaaaaaa bbbbbbbbbb cc", 1);
    box->GetVar("textAlignment")->Assign(uint32_t(5));
    Frame(1000);
    const std::vector<Quad> quads = Draw(e);
    ASSERT_EQ(quads.size(), 23u);  // "aaaaaaaaaa", then "bbbbbbbbbb cc" (130 wide)
    EXPECT_FLOAT_EQ(quads[0].x, 150);
    EXPECT_FLOAT_EQ(quads[10].x, 135);
    EXPECT_EQ(quads[10].r, 255);
    EXPECT_EQ(quads[10].g, 0);
}

TEST_F(TextTest, WrapWidthsOfZeroAndBelow)
{
    struct Case
    {
        float width;
        const char* error;
    };
    const std::vector<Case> cases = {
        {0.0f, "ERROR: MeasureTextAndAddByLinesIntoDeque: Can't word wrap with boundsX being 0!"},
        {-50.0f, "ERROR: TextBoxRenderComponent: Can't word wrap with a width of -50.000000"},
        {std::nanf(""), "ERROR: TextBoxRenderComponent: Can't word wrap with a width of nan"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.width);
        m_log.Clear();
        Entity* e = TextBox(c.width, "abc def");
        EXPECT_EQ(box->GetVar("totalLines")->GetUint32(), 0u);
        EXPECT_FLOAT_EQ(e->GetVar("size2d")->GetVector2().y, 0);
        EXPECT_TRUE(Draw(e).empty());
        EXPECT_EQ(m_log.Count("ERROR:"), 1u);
        EXPECT_TRUE(m_log.HasLine(c.error));
        Root()->DetachChild(e, true);
    }
}

}  // namespace
