/*
 * Checks that QVGLESExt resolves both multitexture entry points through a supplied lookup
 * function, and fails when the lookup yields only one.
 */
#include <SDL.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/media/MediaTestSupport.h"
#include "vantor/media/QVGLESExt.h"
#include "tests/support/LogCapture.h"

namespace
{

// Names requested through OnlyActiveTexture, in call order; clear it before each use.
std::vector<std::string> g_asked;

void* OnlyActiveTexture(const char* name)
{
    g_asked.push_back(name);
    // Only glActiveTextureARB resolves; every other name yields null.
    return std::string(name) == "glActiveTextureARB" ? SDL_GL_GetProcAddress(name) : nullptr;
}

class QVGLESExtTest : public GLTest
{};

TEST_F(QVGLESExtTest, FindsBothMultitextureEntryPoints)
{
    LogCapture log;
    QVGLESExt ext;
    EXPECT_TRUE(ext.InitExtensions(SDL_GL_GetProcAddress));
    EXPECT_TRUE(log.Contains("Initializing extensions"));
    EXPECT_NE(ext.GetActiveTexture(), nullptr);
    EXPECT_NE(ext.GetClientActiveTexture(), nullptr);
    // A later call without a lookup function is expected to succeed too.
    EXPECT_TRUE(ext.InitExtensions());
}

TEST_F(QVGLESExtTest, FailsWhenOneIsMissingAfterLookingUpBoth)
{
    g_asked.clear();
    QVGLESExt ext;
    EXPECT_FALSE(ext.InitExtensions(OnlyActiveTexture));
    // Both names are requested, in this order, even though initialisation fails.
    EXPECT_EQ(g_asked, (std::vector<std::string>{"glActiveTextureARB", "glClientActiveTextureARB"}));
}

}  // namespace
