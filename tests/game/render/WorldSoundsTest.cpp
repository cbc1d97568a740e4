/*
 * Checks each world sound file the build places beside the program. Every file must be a WAV
 * between 50 ms and one second long and differ from every other one. Rate and length are read
 * straight from the header bytes. SdlAudioManager must then open a device on SDL's dummy driver
 * and start each sound. The program directory override lets the manager resolve its relative audio
 * paths against the build folder, and it is cleared again at the end.
 */
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/LogCapture.h"
#include "tools/common/ByteIO.h"
#include "vantor/audio/SdlAudioManager.h"
#include "vantor/platform/ProgramPaths.h"

namespace
{
// The sounds the world and the avatars play, from the program directory the build fills.
const char* const kWorldSounds[] = {
    "jump",         "punch",       "punch_miss",    "burn",          "male_scream",  "change_clothes",
    "tree_harvest", "cant_place_tile", "wood_damage", "punch_glass", "wood_break",   "tree_plant",
    "tile_created", "object_spawn2",   "object_collect",
};

uint32_t U32(const std::vector<uint8_t>& bytes, size_t at)
{
    // Assembles four bytes at the offset as a little-endian 32-bit value, the byte order of WAV
    // header fields; callers keep the offset within the size checked beforehand.
    return uint32_t(bytes[at]) | uint32_t(bytes[at + 1]) << 8 | uint32_t(bytes[at + 2]) << 16 |
           uint32_t(bytes[at + 3]) << 24;
}

TEST(WorldSounds, EveryOneIsShortDistinctAndPlaysOnTheDummyDriver)
{
    // The final 0 keeps any driver already set in the environment; otherwise the device opens
    // without sound hardware.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    const std::string bin = std::string(VANTOR_BIN_DIR) + "/";
    std::vector<std::vector<uint8_t>> seen;
    for (const char* name : kWorldSounds)
    {
        SCOPED_TRACE(name);
        std::vector<uint8_t> wav;
        ASSERT_TRUE(ReadFileBytes(bin + "audio/" + name + ".wav", &wav, nullptr));
        ASSERT_GT(wav.size(), 44u);
        // In the canonical 44-byte header, offset 24 holds the sample rate and 40 the data size.
        // Halving the size counts two-byte samples, so at 44100 Hz the bounds are 2205 and 44100
        // samples.
        const uint32_t rate = U32(wav, 24);
        const uint32_t samples = U32(wav, 40) / 2;
        EXPECT_GT(samples, rate / 20);  // over 50 ms
        EXPECT_LT(samples, rate);       // under a second
        for (const std::vector<uint8_t>& other : seen)
            EXPECT_NE(other, wav);
        seen.push_back(wav);
    }

    LogCapture log;
    SetProgramDirectoryOverride(bin);
    SdlAudioManager audio;
    audio.Init();
    ASSERT_TRUE(audio.HasDevice());
    for (const char* name : kWorldSounds)
        EXPECT_NE(audio.Play(std::string("audio/") + name + ".wav"), 0u) << name;
    audio.Kill();
    SetProgramDirectoryOverride("");
}
}  // namespace
