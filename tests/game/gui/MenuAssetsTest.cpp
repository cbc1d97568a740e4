/*
 * Checks the menu pictures, about pages and title music that the build places under
 * VANTOR_BIN_DIR. Each picture must parse as a texture container of a known pixel size, each about
 * page must contain an html tag, and the MP3 must open through SDL_mixer, be at least fifteen
 * seconds long and start playing.
 */
#include <cstdint>
#include <string>

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include "tests/support/FileText.h"
#include "tests/support/SoundLibraries.h"
#include "vantor/media/TextureContainer.h"

// The images and music the menus load, as the build makes them in the program directory.
TEST(MenuAssets, ImagesHaveTheirSizes)
{
    const std::string bin = std::string(VANTOR_BIN_DIR) + "/interface/";
    {
        // The title picture is checked on its own because it lives in the large subfolder, while
        // the others sit directly in interface.
        const std::string bytes = ReadFileText(bin + "large/game_title.qvtex");
        TextureContainer tex;
        ASSERT_TRUE(ParseTextureContainer(reinterpret_cast<const uint8_t*>(bytes.data()),
                                          static_cast<int32_t>(bytes.size()), tex));
        EXPECT_EQ(tex.imageWidth, 512);
        EXPECT_EQ(tex.imageHeight, 192);
    }
    struct Expected
    {
        const char* m_name;
        int m_width, m_height;
    };
    for (const Expected& e : {Expected{"popup_bg.qvtex", 512, 384}, Expected{"pop_up_button.qvtex", 200, 66},
                              Expected{"about_game.qvtex", 64, 64}, Expected{"about_framework.qvtex", 64, 64}})
    {
        // The file name labels any failure inside this loop pass, since all the cases share the
        // same assertions.
        SCOPED_TRACE(e.m_name);
        const std::string bytes = ReadFileText(bin + e.m_name);
        TextureContainer tex;
        ASSERT_TRUE(ParseTextureContainer(reinterpret_cast<const uint8_t*>(bytes.data()),
                                          static_cast<int32_t>(bytes.size()), tex));
        EXPECT_EQ(tex.imageWidth, e.m_width);
        EXPECT_EQ(tex.imageHeight, e.m_height);
    }
}

TEST(MenuAssets, AboutPagesAreShipped)
{
    // find returns npos for an empty string, so a page that is missing or unreadable fails just
    // like one without an html tag.
    for (const char* page : {"game.html", "framework.html"})
        EXPECT_NE(ReadFileText(std::string(VANTOR_BIN_DIR) + "/about/" + page).find("<html"), std::string::npos)
            << page;
}

TEST(MenuAssets, MenuMusicDecodesAndLastsAtLeastFifteenSeconds)
{
    ASSERT_EQ(SDL_Init(SDL_INIT_AUDIO), 0) << SDL_GetError();
    // Mix_Init returns the formats it could load, so masking with MIX_INIT_MP3 tests MP3 support
    // alone.
    ASSERT_EQ(MIXER(Mix_Init)(MIX_INIT_MP3) & MIX_INIT_MP3, MIX_INIT_MP3) << SDL_GetError();
    // 22050 Hz, signed 16-bit native order, one channel, 1024-sample chunks.
    ASSERT_EQ(MIXER(Mix_OpenAudio)(22050, AUDIO_S16SYS, 1, 1024), 0) << SDL_GetError();
    Mix_Music* music = MIXER(Mix_LoadMUS)((std::string(VANTOR_BIN_DIR) + "/audio/mp3/suspended.mp3").c_str());
    ASSERT_NE(music, nullptr) << SDL_GetError();
    EXPECT_EQ(MIXER(Mix_GetMusicType)(music), MUS_MP3);
    // Mix_MusicDuration reports seconds.
    EXPECT_GE(MIXER(Mix_MusicDuration)(music), 15.0);
    // A loop count of -1 repeats forever, so the music is halted before it is freed, and the mixer
    // and SDL audio are then shut down in reverse order.
    EXPECT_EQ(MIXER(Mix_PlayMusic)(music, -1), 0) << SDL_GetError();
    MIXER(Mix_HaltMusic)();
    MIXER(Mix_FreeMusic)(music);
    MIXER(Mix_CloseAudio)();
    MIXER(Mix_Quit)();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}
