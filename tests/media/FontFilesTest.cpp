/*
 * Loads each font file shipped under the build's interface directory through QVFont. It checks the
 * premultiplied blend mode, a plausible measured size and the presence of the colour codes the
 * game text uses, with the first entry white and alpha 0. The file's existence is asserted before
 * the program directory is pointed at the build directory, so a missing file fails with its name.
 */
#include <filesystem>

#include <gtest/gtest.h>

#include "tests/media/MediaTestSupport.h"
#include "vantor/media/QVFont.h"
#include "vantor/platform/ProgramPaths.h"

namespace
{

class FontFilesTest : public GLTest, public ::testing::WithParamInterface<const char*>
{};

TEST_P(FontFilesTest, GeneratedFontLoadsWithTheGameColourCodes)
{
    const std::string name = std::string("interface/") + GetParam() + ".qvfont";
    ASSERT_TRUE(std::filesystem::is_regular_file(std::string(VANTOR_BIN_DIR) + "/" + name)) << name;
    SetProgramDirectoryOverride(VANTOR_BIN_DIR);
    QVFont font;
    ASSERT_TRUE(font.Load(name));
    EXPECT_EQ(font.GetSurface().GetBlendMode(), Surface::BlendPremultiplied);
    const Vector2 size = font.MeasureTextSize("Hello World");
    EXPECT_GT(size.x, 20);
    EXPECT_GT(size.y, 8);
    std::string codes;
    for (const FontColorCode& entry : font.GetColorCodes())
        codes += entry.code;
    for (char c : std::string("wo4$7#"))
        EXPECT_NE(codes.find(c), std::string::npos) << c;
    EXPECT_EQ(font.GetColorCodes()[0].color, 0xFFFFFF00u);  // white, alpha 0
}

INSTANTIATE_TEST_SUITE_P(Fonts, FontFilesTest,
                         ::testing::Values("font_century_gothic", "font_century_gothic_big", "font_century_gothicx2",
                                           "font_century_gothic_bigx2"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

}  // namespace
