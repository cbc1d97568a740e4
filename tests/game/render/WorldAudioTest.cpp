/*
 * Checks that the world's render environment plays positioned sounds and looping music through the
 * SDL audio manager. SetUp sends an 8 x 4 world of local items on dirt floors as a WorldData
 * record. It then copies three audio files from the program folder into the test's scope folder.
 * The test finds what played by the handle of each file's cached or base path, where 0 means
 * nothing plays.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "source/Component/GameWorld.h"
#include "source/render/WorldRenderEnvironment.h"
#include "tests/game/Component/GameLogicTestSupport.h"
#include "tests/support/FileText.h"
#include "tools/localserver/LocalItems.h"
#include "vantor/audio/SdlAudioManager.h"
#include "vantor/core/Services.h"
#include "vantor/platform/ScreenScaling.h"

namespace
{
// The world's sounds and music as the running game plays them: files under the program folder, on the dummy
// audio driver, in a world of 8 x 4 tiles.
class WorldAudioTest : public GameLogicTest
{
protected:
    void SetUp() override
    {
        GameLogicTest::SetUp();
        const std::vector<ServerTile> tiles = UseLocalItemsAndDirtFloor(8, 4);
        Handle(ReceivedRecord(UpdatePacketType::WorldData, -1, 0, WorldBlobWriter::Write("SOUNDS", 8, 4, tiles, {}, 0)));
        ASSERT_NE(logic().GetWorld(), nullptr);
        for (const char* name : {"audio/punch.wav", "audio/jump.wav", "audio/mp3/suspended.mp3"})
        {
            const std::string bytes = ReadFileText(std::string(VANTOR_BIN_DIR) + "/" + name);
            // An empty read fails the setup and names the file.
            ASSERT_FALSE(bytes.empty()) << name;
            std::filesystem::create_directories(std::filesystem::path(scope.dir() + name).parent_path());
            ASSERT_TRUE(WriteFileText(scope.dir() + name, bytes)) << name;
        }
    }

    void TearDown() override { ResetScreenState(); }
};

TEST_F(WorldAudioTest, SoundsInViewAndLoopMusicPlayFromTheProgramFolder)
{
    auto* audio = static_cast<SdlAudioManager*>(AudioManagerInstance());
    ASSERT_TRUE(audio->Init());
    // One step places the camera, so the view read below is the world's.
    Step();  // the camera takes its place over the world
    const Rect view = logic().GetWorld()->GetCameraView();
    ASSERT_GT(view.right - view.left, 0.0f);
    AppWorldRenderEnvironment environment;

    // 5000 units right of the view's right edge.
    environment.PlayPositionedSound("audio/punch.wav", Vector2(view.right + 5000, view.top));
    EXPECT_EQ(audio->GetHandle(app()->GetCachedOrBasePath("audio/punch.wav")), 0u) << "far outside the view";
    environment.PlayPositionedSound("audio/jump.wav", Vector2(64, 64));
    const uint32_t jump = audio->GetHandle(app()->GetCachedOrBasePath("audio/jump.wav"));
    ASSERT_NE(jump, 0u);
    EXPECT_GT(audio->GetVolume(jump), 0.0f);

    environment.PlayLoopMusic("audio/mp3/suspended.mp3");
    const uint32_t music = audio->GetHandle(app()->GetCachedOrBasePath("audio/mp3/suspended.mp3"));
    ASSERT_NE(music, 0u);
    EXPECT_TRUE(audio->IsMusicHandle(music));
    EXPECT_TRUE(audio->IsPlaying(music));
    audio->Kill();
}
}  // namespace
