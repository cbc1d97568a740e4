// The program's start-up on the SDL backend: the images it loads before its first frame make the text page no
// larger than they need, and the first frame neither grows nor cuts it.

#include <GL/gl.h>

#include <gtest/gtest.h>

#include "source/App.h"
#include "tests/game/endtoend/SdlProgramTest.h"
#include "tests/support/TextureSize.h"
#include "vantor/media/QVFont.h"
#include "vantor/media/ResourceManager.h"
#include "vantor/media/Surface.h"
#include "vantor/media/SurfaceAnim.h"

namespace
{
class StartUpAtlas : public SdlProgramTest
{
};
}  // namespace

TEST_F(StartUpAtlas, TextPageIsMadeAsLargeAsTheImagesLoadedBeforeTheFirstFrame)
{
    ASSERT_TRUE(StartUp("service=" + servers.ServiceOption()));
    const Surface& text = AppInstance()->GetFont(0)->GetSurface();
    ASSERT_TRUE(text.IsInAtlas());
    // The small font's 128 x 256 glyph sheet, bordered: a shelf of 258 rows in a texture of 260.
    EXPECT_EQ(TextureRowsOf(text), 260);

    ASSERT_TRUE(RunIteration());
    // The title's framed boxes went onto the font's shelf during the first update.
    SurfaceAnim* box = GetResourceManager()->FindSurfaceAnim("game/gui_box.qvtex");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->GetTextureName(), text.GetTextureName());
    EXPECT_EQ(TextureRowsOf(text), 260);

    SurfaceAnim* sun = GetResourceManager()->FindSurfaceAnim("game/sun.qvtex");
    ASSERT_NE(sun, nullptr);
    EXPECT_FALSE(sun->IsInAtlas()) << "the sky's images keep textures of their own";
    ASSERT_TRUE(RunIteration());
    EXPECT_EQ(TextureRowsOf(text), 260);
}
