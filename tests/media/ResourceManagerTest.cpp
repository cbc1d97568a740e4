/*
 * Checks the image cache kept by the test app's ResourceManager, keyed by file name, against real
 * .qvtex files written into the test's directory. Each test starts from a fixture whose SetUp
 * writes a 4 x 4 white RGBA image at interface/checkbox.qvtex. The test then asks for images
 * through GetCachedSurfaceAnim, GetOwnTextureSurfaceAnim or GetSurfaceResource, or looks them up
 * through the Find calls, which never load. The tests pin down that each name is read from disk
 * once and that failures are neither cached nor silent. They also cover how atlas packing and
 * texture mode are settled by the first request, and that RemoveAllResources empties both the
 * cache and the app's texture byte count.
 */
#include <cstdio>
#include <filesystem>

#include <gtest/gtest.h>

#include "vantor/core/BaseApp.h"
#include "tests/media/MediaTestSupport.h"
#include "vantor/media/ResourceManager.h"
#include "vantor/media/SurfaceAnim.h"
#include "tests/support/LogCapture.h"
#include "tests/support/services/TestApp.h"

namespace
{

// Pixel source for MakeImage that ignores its coordinates and gives a uniformly white image.
uint32_t White(int, int) { return 0xFFFFFFFF; }

class ResourceManagerTest : public GLTest
{
protected:
    // The GLTest base goes first because it provides m_dir and the GL context the cache uploads
    // into; the interface folder must exist before Write can put the checkbox file in it.
    void SetUp() override
    {
        GLTest::SetUp();
        std::filesystem::create_directory(m_dir.Path("interface"));
        m_dir.Write("interface/checkbox.qvtex", MakeQVTex(MakeImage(4, 4, 4, White)));
    }
    // Every test goes through the test app's manager, so whatever a test caches stays there for
    // the rest of that test.
    ResourceManager& Cache() { return GetTestApp()->GetResourceManager(); }
};

TEST_F(ResourceManagerTest, SameNameGivesTheSameImageReadOnce)
{
    SurfaceAnim* first = Cache().GetCachedSurfaceAnim("interface/checkbox.qvtex");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetWidth(), 4);
    // No mode was given here, so TextureLinearClamp is the mode GetCachedSurfaceAnim picks on its
    // own; FirstRequestsTextureModeWins uses a different first mode against this.
    EXPECT_EQ(first->GetTextureMode(), Surface::TextureLinearClamp);
    // The file is not read again: gone from disk, the cached image is still returned.
    std::remove(m_dir.Path("interface/checkbox.qvtex").c_str());
    EXPECT_EQ(Cache().GetCachedSurfaceAnim("interface/checkbox.qvtex"), first);
    ASSERT_NE(Cache().FindResource("interface/checkbox.qvtex"), nullptr);
    // Besides the image, the cache keeps a record under the name, and an image loaded this way is
    // recorded with kind 1.
    EXPECT_EQ(Cache().FindResource("interface/checkbox.qvtex")->kind, 1);
}

// Finding an image gives the cached one and never loads it.
TEST_F(ResourceManagerTest, FindingAnImageLoadsNone)
{
    // Before any load the lookup misses and the count stays 0, so Find does not fall back to
    // reading the file.
    EXPECT_EQ(Cache().FindSurfaceAnim("interface/checkbox.qvtex"), nullptr);
    EXPECT_EQ(Cache().GetResourceCount(), 0u);
    SurfaceAnim* loaded = Cache().GetCachedSurfaceAnim("interface/checkbox.qvtex");
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(Cache().FindSurfaceAnim("interface/checkbox.qvtex"), loaded);
    EXPECT_EQ(Cache().GetResourceCount(), 1u);
}

// An image asked for with a texture of its own is read once and never packed into an atlas page, though the atlas
// takes an image of its size; one cached packed before stays as it was loaded.
TEST_F(ResourceManagerTest, ImageWithATextureOfItsOwnIsNeverPacked)
{
    m_dir.Write("interface/sun.qvtex", MakeQVTex(MakeImage(16, 16, 4, White)));
    SurfaceAnim* own = Cache().GetOwnTextureSurfaceAnim("interface/sun.qvtex");
    ASSERT_NE(own, nullptr);
    // An own-texture request keeps the image out of the atlas even though a 16 x 16 image would
    // fit in a page.
    EXPECT_FALSE(own->IsInAtlas());
    EXPECT_TRUE(own->HasTexture());
    EXPECT_EQ(own->GetTextureMode(), Surface::TextureLinearClamp);
    EXPECT_EQ(own->GetWidth(), 16);
    std::remove(m_dir.Path("interface/sun.qvtex").c_str());
    EXPECT_EQ(Cache().GetOwnTextureSurfaceAnim("interface/sun.qvtex"), own) << "read once";
    // A plain cached request for the same name returns the own-texture image unchanged rather than
    // making a packed copy.
    EXPECT_EQ(Cache().GetCachedSurfaceAnim("interface/sun.qvtex"), own);
    EXPECT_FALSE(own->IsInAtlas());

    // The checkbox takes the default path and lands in an atlas page; asking for it afterwards
    // with a texture of its own returns that packed image as it is.
    SurfaceAnim* packed = Cache().GetCachedSurfaceAnim("interface/checkbox.qvtex");
    ASSERT_NE(packed, nullptr);
    EXPECT_TRUE(packed->IsInAtlas());
    EXPECT_EQ(Cache().GetOwnTextureSurfaceAnim("interface/checkbox.qvtex"), packed);
    EXPECT_TRUE(packed->IsInAtlas());
}

TEST_F(ResourceManagerTest, MissingFileIsNotCachedAndLogsEveryTime)
{
    LogCapture log;
    EXPECT_EQ(Cache().GetCachedSurfaceAnim("interface/missing.qvtex"), nullptr);
    EXPECT_EQ(Cache().GetCachedSurfaceAnim("interface/missing.qvtex"), nullptr);
    // Both failures log, so no failure entry was kept that would silence or short-cut the second
    // request.
    EXPECT_EQ(log.Count("ResourceManager::GetSurfaceResource: Unable to load interface/missing.qvtex"), 2u);
    EXPECT_EQ(Cache().FindResource("interface/missing.qvtex"), nullptr);

    // Once the file exists a later request loads it.
    m_dir.Write("interface/missing.qvtex", MakeQVTex(MakeImage(2, 2, 4, White)));
    EXPECT_NE(Cache().GetCachedSurfaceAnim("interface/missing.qvtex"), nullptr);
}

TEST_F(ResourceManagerTest, EmptyNameGivesNullAndLogsNothing)
{
    LogCapture log;
    // An empty name is turned away before any file is tried, so no "Unable to load" line appears.
    EXPECT_EQ(Cache().GetCachedSurfaceAnim(""), nullptr);
    EXPECT_TRUE(log.Output().empty());
}

TEST_F(ResourceManagerTest, FirstRequestsTextureModeWins)
{
    // The first request loads with texture mode 3; the later request without a mode returns the
    // same object and leaves its mode at 3.
    SurfaceAnim* s = Cache().GetSurfaceResource("interface/checkbox.qvtex", 3);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(Cache().GetCachedSurfaceAnim("interface/checkbox.qvtex"), s);
    EXPECT_EQ(s->GetTextureMode(), 3);
}

TEST_F(ResourceManagerTest, NamesDifferingInCaseAreSeparateAndRemoveAllFreesThem)
{
    m_dir.Write("interface/Checkbox.qvtex", MakeQVTex(MakeImage(8, 8, 4, White)));
    SurfaceAnim* lower = Cache().GetCachedSurfaceAnim("interface/checkbox.qvtex");
    SurfaceAnim* upper = Cache().GetCachedSurfaceAnim("interface/Checkbox.qvtex");
    ASSERT_NE(lower, nullptr);
    ASSERT_NE(upper, nullptr);
    EXPECT_NE(lower, upper);
    EXPECT_EQ(Cache().GetResourceCount(), 2u);
    // Each image counts at its own size: 4 * 4 * 4 + 8 * 8 * 4 = 64 + 256 = 320 bytes, so the two
    // names hold two textures, not one shared.
    EXPECT_EQ(GetTestApp()->GetTextureBytes(), 4 * 4 * 4 + 8 * 8 * 4);

    // Removing every resource also releases their textures, which brings the app's count back to
    // 0.
    Cache().RemoveAllResources();
    EXPECT_EQ(Cache().GetResourceCount(), 0u);
    EXPECT_EQ(Cache().FindResource("interface/checkbox.qvtex"), nullptr);
    EXPECT_EQ(GetTestApp()->GetTextureBytes(), 0);
}

}  // namespace
