#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/FileText.h"
#include "tests/support/LogCapture.h"
#include "tests/support/SoundLibraries.h"
#include "tests/support/TempDir.h"
#include "vantor/audio/SdlAudioManager.h"
#include "vantor/platform/ProgramPaths.h"

namespace
{
void PutLE(std::vector<uint8_t>& out, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; i++)
        out.push_back((uint8_t)(value >> (8 * i)));
}

// Silent 8-bit mono PCM at 8 kHz.
bool WriteWav(const std::string& path, float seconds)
{
    uint32_t samples = (uint32_t)(8000 * seconds);
    std::vector<uint8_t> data;
    data.insert(data.end(), {'R', 'I', 'F', 'F'});
    PutLE(data, 36 + samples, 4);
    data.insert(data.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    PutLE(data, 16, 4);
    PutLE(data, 1, 2);     // PCM
    PutLE(data, 1, 2);     // mono
    PutLE(data, 8000, 4);  // rate
    PutLE(data, 8000, 4);  // bytes per second
    PutLE(data, 1, 2);     // block align
    PutLE(data, 8, 2);     // bits
    data.insert(data.end(), {'d', 'a', 't', 'a'});
    PutLE(data, samples, 4);
    data.insert(data.end(), samples, 128);
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    bool ok = std::fwrite(data.data(), 1, data.size(), file) == data.size();
    return std::fclose(file) == 0 && ok;
}

// Silent MPEG-1 layer III frames (128 kbit/s, 44.1 kHz, mono; empty side information decodes as silence).
bool WriteMp3(const std::string& path, int frames)
{
    std::vector<uint8_t> data;
    for (int i = 0; i < frames; i++)
    {
        data.insert(data.end(), {0xFF, 0xFB, 0x90, 0xC4});
        data.insert(data.end(), 417 - 4, 0);
    }
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    bool ok = std::fwrite(data.data(), 1, data.size(), file) == data.size();
    return std::fclose(file) == 0 && ok;
}

class AudioTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        SetProgramDirectoryOverride(m_dir.Dir());
        // Long enough to still play when a test looks.
        for (const char* name : {"a.wav", "b.wav", "c.wav", "music1.wav", "music2.wav"})
            ASSERT_TRUE(WriteWav(m_dir.Path(name), 10.0f));
        m_audio.Init();
        ASSERT_TRUE(m_audio.HasDevice());
    }
    void TearDown() override
    {
        m_audio.Kill();
        SetProgramDirectoryOverride("");
    }

    TempDir m_dir;
    LogCapture m_log;
    SdlAudioManager m_audio;
};
}  // namespace

TEST_F(AudioTest, PlayCachesOnceAndReusesTheEntry)
{
    uint32_t a = m_audio.Play("a.wav");
    ASSERT_NE(a, 0u);
    EXPECT_TRUE(m_audio.IsPlaying(a));
    EXPECT_FALSE(m_audio.IsMusicHandle(a));
    EXPECT_EQ(m_audio.Play("a.wav"), a);
    EXPECT_TRUE(m_audio.IsPlaying(a));
    uint32_t b = m_audio.PlayOnce("b.wav");
    EXPECT_NE(b, 0u);
    EXPECT_NE(b, a);
    EXPECT_TRUE(m_audio.IsPlaying(a));  // each sound has its own channel
    EXPECT_TRUE(m_audio.IsPlaying(b));
    EXPECT_EQ(m_audio.GetCacheSize(), 2u);

    m_audio.Stop(a);
    EXPECT_FALSE(m_audio.IsPlaying(a));
    EXPECT_TRUE(m_audio.IsPlaying(b));
}

TEST_F(AudioTest, PreloadKeepsOneEntryAndPathsFollowTheBaseFlag)
{
    m_audio.CacheSound("a.wav");
    m_audio.CacheSound("a.wav");
    EXPECT_EQ(m_audio.GetCacheSize(), 1u);
    uint32_t a = m_audio.GetHandle("a.wav");
    ASSERT_NE(a, 0u);
    EXPECT_FALSE(m_audio.IsPlaying(a));
    EXPECT_EQ(m_audio.Play("a.wav"), a);

    // Without the base path the name is used as given, and the entry is found by that name.
    std::string full = m_dir.Path("b.wav");
    m_audio.CacheSound(full, false, false, false, false);
    EXPECT_NE(m_audio.GetHandle(full), 0u);
    m_audio.CacheSound("b.wav", false, false, false, false);  // relative to the working directory: missing
    EXPECT_EQ(m_audio.GetHandle("b.wav"), 0u);
    EXPECT_TRUE(m_log.HasLine("Unable to find audio file b.wav"));
}

TEST_F(AudioTest, MissingFileLogsAndReturnsNoHandle)
{
    EXPECT_EQ(m_audio.Play("audio/none.wav"), 0u);
    EXPECT_EQ(m_audio.GetCacheSize(), 0u);
    EXPECT_TRUE(m_log.HasLine("Unable to find audio file " + m_dir.Path("audio/none.wav")));
    EXPECT_TRUE(m_log.HasLine("ERROR: Unable to cache sound audio/none.wav"));

    // A file that is not audio fails the same way.
    FILE* file = std::fopen(m_dir.Path("junk.wav").c_str(), "wb");
    ASSERT_TRUE(file);
    std::fputs("not a sound at all", file);
    std::fclose(file);
    EXPECT_EQ(m_audio.Play("junk.wav"), 0u);
    EXPECT_EQ(m_audio.Play("junk.wav", true, true), 0u);
    EXPECT_EQ(m_audio.GetCacheSize(), 0u);
}

TEST_F(AudioTest, WithoutDeviceNothingPlaysOrCaches)
{
    m_audio.Kill();
    EXPECT_FALSE(m_audio.HasDevice());
    m_log.Clear();
    EXPECT_EQ(m_audio.Play("a.wav"), 0u);
    EXPECT_EQ(m_audio.Play("music1.wav", true, true), 0u);
    m_audio.CacheSound("b.wav");
    EXPECT_EQ(m_audio.GetCacheSize(), 0u);
    EXPECT_EQ(m_log.Output(), "");

    // Init again brings the device back.
    EXPECT_TRUE(m_audio.Init());
    EXPECT_NE(m_audio.Play("a.wav"), 0u);
}

// The device is looked for after the program's first frame: the menu's music asked for before then starts with
// it, a sound effect of that time is gone, and a Kill forgets the music.
TEST_F(AudioTest, MusicAskedForBeforeTheDeviceStartsWhenItOpens)
{
    m_audio.Kill();
    EXPECT_EQ(m_audio.Play("a.wav"), 0u);
    EXPECT_EQ(m_audio.Play("music1.wav", true, true), 0u);
    EXPECT_TRUE(m_audio.Init());
    const uint32_t music = m_audio.GetHandle("music1.wav");
    ASSERT_NE(music, 0u);
    EXPECT_TRUE(m_audio.IsPlaying(music));
    EXPECT_TRUE(m_audio.IsMusicHandle(music));
    EXPECT_EQ(m_audio.GetHandle("a.wav"), 0u);
    EXPECT_EQ(m_audio.GetLastMusicFileName(), "music1.wav");

    m_audio.Kill();
    m_audio.Play("music2.wav", true, true);
    m_audio.Kill();
    EXPECT_TRUE(m_audio.Init());
    EXPECT_EQ(m_audio.GetCacheSize(), 0u);
}

TEST_F(AudioTest, KillClearsTheCache)
{
    uint32_t a = m_audio.Play("a.wav", true);
    m_audio.Play("music1.wav", true, true);
    m_audio.Kill();
    EXPECT_EQ(m_audio.GetCacheSize(), 0u);
    EXPECT_FALSE(m_audio.IsPlaying(a));
    EXPECT_TRUE(m_log.HasLine("Killing sound cache"));
    EXPECT_FALSE(MIXER(Mix_QuerySpec)(nullptr, nullptr, nullptr));
}

TEST_F(AudioTest, SameLoopingMusicIsNotRestarted)
{
    uint32_t m1 = m_audio.Play("music1.wav", true, true);
    ASSERT_NE(m1, 0u);
    EXPECT_TRUE(m_audio.IsMusicHandle(m1));
    EXPECT_TRUE(m_audio.IsPlaying(m1));
    EXPECT_EQ(m_audio.GetLastMusicFileName(), "music1.wav");

    EXPECT_EQ(m_audio.Play("music1.wav", true, true), 0u);
    EXPECT_TRUE(m_audio.IsPlaying(m1));

    // Not looping: started again.
    EXPECT_EQ(m_audio.Play("music1.wav", false, true), m1);
    EXPECT_TRUE(m_audio.IsPlaying(m1));
    EXPECT_FALSE(m_audio.GetLastMusicLooping());
}

TEST_F(AudioTest, AnotherMusicStopsTheFirstAndStopMusicKeepsThemCached)
{
    uint32_t m1 = m_audio.Play("music1.wav", true, true);
    uint32_t m2 = m_audio.Play("music2.wav", true, true);
    ASSERT_NE(m2, 0u);
    EXPECT_FALSE(m_audio.IsPlaying(m1));
    EXPECT_TRUE(m_audio.IsPlaying(m2));
    uint32_t a = m_audio.Play("a.wav");

    m_audio.StopMusic();
    EXPECT_FALSE(m_audio.IsPlaying(m2));
    EXPECT_TRUE(m_audio.IsPlaying(a));  // sounds go on
    EXPECT_EQ(m_audio.GetLastMusicFileName(), "");
    EXPECT_EQ(m_audio.GetCacheSize(), 3u);

    // After StopMusic the same looping music starts again.
    EXPECT_EQ(m_audio.Play("music2.wav", true, true), m2);
    EXPECT_TRUE(m_audio.IsPlaying(m2));
    m_audio.FadeMusicOut(500);
    EXPECT_FALSE(m_audio.IsPlaying(m2));
}

TEST_F(AudioTest, DisabledMusicIsRememberedAndStartsWhenEnabled)
{
    m_audio.EnableMusic(false);
    EXPECT_EQ(m_audio.Play("music1.wav", true, true), 0u);
    EXPECT_EQ(m_audio.GetCacheSize(), 0u);
    EXPECT_FALSE(MIXER(Mix_PlayingMusic)());
    m_audio.CacheSound("music2.wav", true, true);
    EXPECT_EQ(m_audio.GetCacheSize(), 0u);

    m_audio.EnableMusic(true);
    uint32_t m1 = m_audio.GetHandle("music1.wav");
    ASSERT_NE(m1, 0u);
    EXPECT_TRUE(m_audio.IsPlaying(m1));
    EXPECT_TRUE(m_audio.GetLastMusicLooping());
    EXPECT_EQ(m_audio.GetLastMusicFileName(), "music1.wav");

    // Switching off stops and rewinds but keeps the entry; on again resumes nothing once forgotten.
    m_audio.EnableMusic(false);
    EXPECT_FALSE(m_audio.IsPlaying(m1));
    EXPECT_EQ(m_audio.GetHandle("music1.wav"), m1);
    m_audio.EnableMusic(true);
    EXPECT_FALSE(m_audio.IsPlaying(m1));
}

TEST_F(AudioTest, DisabledSoundsReturnHandlesButPlayNothing)
{
    m_audio.EnableSounds(false);
    uint32_t a = m_audio.Play("a.wav");
    EXPECT_NE(a, 0u);
    EXPECT_FALSE(m_audio.IsPlaying(a));
    uint32_t m = m_audio.Play("music1.wav", true, true);
    EXPECT_NE(m, 0u);
    EXPECT_FALSE(m_audio.IsPlaying(m));

    EXPECT_EQ(m_audio.Play("music1.wav", true, true), 0u);  // remembered as on

    m_audio.EnableSounds(true);
    EXPECT_EQ(m_audio.Play("a.wav"), a);
    EXPECT_TRUE(m_audio.IsPlaying(a));
    // The looping music that stayed silent starts when asked for again.
    EXPECT_EQ(m_audio.Play("music1.wav", true, true), m);
    EXPECT_TRUE(m_audio.IsPlaying(m));
    EXPECT_EQ(m_audio.Play("music1.wav", true, true), 0u);
}

TEST_F(AudioTest, VolumeFactorScalesLaterVolumes)
{
    uint32_t before = m_audio.Play("a.wav");
    m_audio.SetVolume(AudioManager::AllSoundsHandle, 0.5f);
    EXPECT_FLOAT_EQ(m_audio.GetVolume(before), 1.0f);  // the factor alone changes nothing playing

    uint32_t b = m_audio.Play("b.wav");
    EXPECT_FLOAT_EQ(m_audio.GetVolume(b), 0.5f);
    ASSERT_TRUE(MIXER(Mix_GetChunk)(1) != nullptr);  // b took the second channel
    EXPECT_EQ(MIXER(Mix_VolumeChunk)(MIXER(Mix_GetChunk)(1), -1), 64);

    m_audio.SetVolume(b, 0.4f);
    EXPECT_FLOAT_EQ(m_audio.GetVolume(b), 0.2f);
    EXPECT_EQ(MIXER(Mix_VolumeChunk)(MIXER(Mix_GetChunk)(1), -1), 26);

    uint32_t m = m_audio.Play("music1.wav", true, true);
    EXPECT_FLOAT_EQ(m_audio.GetVolume(m), 0.5f);
    m_audio.SetMusicVolume(1.0f);
    EXPECT_FLOAT_EQ(m_audio.GetVolume(m), 0.5f);
    EXPECT_EQ(MIXER(Mix_VolumeMusic)(-1), 64);
    EXPECT_FLOAT_EQ(m_audio.GetVolume(b), 0.2f);  // sounds keep theirs
}

TEST_F(AudioTest, SavedMusicVolumeAppliesToMusicStartedLater)
{
    m_audio.SetMusicVolume(0.25f);  // as at start-up, before any music exists
    uint32_t m1 = m_audio.Play("music1.wav", true, true);
    EXPECT_FLOAT_EQ(m_audio.GetVolume(m1), 0.25f);
    EXPECT_EQ(MIXER(Mix_VolumeMusic)(-1), 32);

    uint32_t m2 = m_audio.Play("music2.wav", true, true);
    EXPECT_EQ(MIXER(Mix_VolumeMusic)(-1), 32);
    EXPECT_FLOAT_EQ(m_audio.GetVolume(m2), 0.25f);

    // The slider moves it for the music playing and for the next one; sounds are not affected.
    m_audio.SetMusicVolume(0.5f);
    EXPECT_EQ(MIXER(Mix_VolumeMusic)(-1), 64);
    uint32_t a = m_audio.Play("a.wav");
    EXPECT_FLOAT_EQ(m_audio.GetVolume(a), 1.0f);
    EXPECT_EQ(m_audio.Play("music1.wav", true, true), m1);
    EXPECT_EQ(MIXER(Mix_VolumeMusic)(-1), 64);
}

TEST_F(AudioTest, ClearSoundCacheKeepRules)
{
    struct Case
    {
        bool music, looping, playing;
        std::vector<std::string> kept;
    };
    const Case cases[] = {
        {true, true, true, {}},
        {false, false, false, {"loop.wav", "playing.wav", "music1.wav"}},
        {false, true, true, {"music1.wav"}},
        {true, false, true, {"loop.wav"}},
        {true, true, false, {"playing.wav"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << c.music << c.looping << c.playing);
        for (const char* name : {"loop.wav", "playing.wav", "idle.wav"})
            ASSERT_TRUE(WriteWav(m_dir.Path(name), 10.0f));
        uint32_t loop = m_audio.Play("loop.wav", true);
        m_audio.Stop(loop);
        m_audio.Play("playing.wav");
        uint32_t idle = m_audio.Play("idle.wav");
        m_audio.Stop(idle);
        uint32_t music = m_audio.Play("music1.wav", false, true);  // the current music, not playing
        m_audio.Stop(music);
        ASSERT_EQ(m_audio.GetCacheSize(), 4u);

        m_audio.ClearSoundCache(c.music, c.looping, 0, 100, c.playing);
        EXPECT_EQ(m_audio.GetCacheSize(), c.kept.size());
        for (const std::string& name : c.kept)
            EXPECT_NE(m_audio.GetHandle(name), 0u) << name;
        EXPECT_EQ(m_audio.GetHandle("idle.wav"), 0u);

        m_audio.StopMusic();
        m_audio.ClearSoundCache();
        ASSERT_EQ(m_audio.GetCacheSize(), 0u);
    }
}

TEST_F(AudioTest, StaleHandlesMatchNothing)
{
    uint32_t a = m_audio.Play("a.wav");
    m_audio.ClearSoundCache();
    uint32_t b = m_audio.Play("b.wav");
    uint32_t a2 = m_audio.Play("a.wav");
    EXPECT_NE(a2, a);
    EXPECT_NE(b, a);
    m_audio.Stop(a);
    m_audio.SetVolume(a, 0.1f);
    EXPECT_TRUE(m_audio.IsPlaying(a2));
    EXPECT_TRUE(m_audio.IsPlaying(b));
    EXPECT_FLOAT_EQ(m_audio.GetVolume(a2), 1.0f);
    EXPECT_FALSE(m_audio.IsPlaying(a));
    m_audio.Stop(0);
}

TEST_F(AudioTest, SuspendPausesAndResumeContinues)
{
    uint32_t a = m_audio.Play("a.wav", true);
    m_audio.Play("music1.wav", true, true);
    m_audio.Suspend();
    EXPECT_EQ(MIXER(Mix_Paused)(-1), 1);
    EXPECT_EQ(MIXER(Mix_PausedMusic)(), 1);
    uint32_t b = m_audio.Play("b.wav");  // a sound asked for while suspended waits too
    EXPECT_EQ(MIXER(Mix_Paused)(-1), 2);
    m_audio.Resume();
    EXPECT_EQ(MIXER(Mix_Paused)(-1), 0);
    EXPECT_EQ(MIXER(Mix_PausedMusic)(), 0);
    EXPECT_TRUE(m_audio.IsPlaying(a));
    EXPECT_TRUE(m_audio.IsPlaying(b));
}

TEST_F(AudioTest, Mp3PlaysAsMusicAndAsSound)
{
    ASSERT_TRUE(WriteMp3(m_dir.Path("tune.mp3"), 200));
    uint32_t m = m_audio.Play("tune.mp3", true, true);
    ASSERT_NE(m, 0u);
    EXPECT_TRUE(m_audio.IsPlaying(m));
    m_audio.StopMusic();
    ASSERT_TRUE(WriteMp3(m_dir.Path("effect.mp3"), 200));
    uint32_t s = m_audio.Play("effect.mp3");
    ASSERT_NE(s, 0u);
    EXPECT_TRUE(m_audio.IsPlaying(s));
}

TEST(AudioBase, SilentDefaultsAndVibrate)
{
    LogCapture log;
    AudioManager base;
    EXPECT_TRUE(base.Init());
    EXPECT_EQ(base.Play("a.wav", true, true), 0u);
    EXPECT_EQ(base.PlayOnce("a.wav"), 0u);
    EXPECT_EQ(base.GetAudioMemoryUsed(), 0u);
    EXPECT_TRUE(base.GetMusicEnabled());
    EXPECT_TRUE(base.GetSoundEnabled());
    EXPECT_TRUE(base.GetLastMusicLooping());
    base.EnableMusic(false);
    base.EnableSounds(false);
    EXPECT_FALSE(base.GetMusicEnabled());
    EXPECT_FALSE(base.GetSoundEnabled());
    base.SetExtraText("x");
    EXPECT_EQ(base.GetExtraText(), "x");

    base.Vibrate(100);
    EXPECT_TRUE(log.HasLine("Vibrate!"));
    log.Clear();
    base.SetVibrationDisabled(true);
    base.Vibrate(100);
    EXPECT_EQ(log.Output(), "");
}

namespace
{
// What the process writes to its standard error (file descriptor 2) while it lives, as the libraries write it.
class StderrCapture
{
public:
    explicit StderrCapture(const std::string& path) : m_path(path)
    {
        std::fflush(stderr);
        m_saved = dup(2);
        const int file = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(file, 2);
        close(file);
    }
    ~StderrCapture() { Restore(); }
    std::string Take()
    {
        Restore();
        return ReadFileText(m_path);
    }

private:
    void Restore()
    {
        if (m_saved < 0)
            return;
        std::fflush(stderr);
        dup2(m_saved, 2);
        close(m_saved);
        m_saved = -1;
    }
    std::string m_path;
    int m_saved = -1;
};
}  // namespace

// On a machine without a sound card the ALSA library would print eight lines of its own while SDL looks for a
// device; the user gets one plain line instead (on a machine with sound there is nothing to show).
TEST(AudioDevice, NoSoundCardGivesOnePlainLine)
{
    if (access("/proc/asound/cards", F_OK) == 0 || access("/dev/snd", F_OK) == 0)
        GTEST_SKIP() << "this machine has sound";
    TempDir dir;
    LogCapture log;
    const char* driver = std::getenv("SDL_AUDIODRIVER");
    const std::string before = driver ? driver : "";
    setenv("SDL_AUDIODRIVER", "alsa", 1);
    SdlAudioManager audio;
    std::string stderrText;
    {
        StderrCapture capture(dir.Path("stderr.txt"));
        EXPECT_TRUE(audio.Init());
        stderrText = capture.Take();
    }
    if (driver)
        setenv("SDL_AUDIODRIVER", before.c_str(), 1);
    else
        unsetenv("SDL_AUDIODRIVER");
    EXPECT_FALSE(audio.HasDevice());
    EXPECT_EQ(stderrText.find("ALSA lib"), std::string::npos) << stderrText;
    EXPECT_EQ(log.Output(), "No sound device: sound is off\n");
}

namespace
{
struct MixerLoadCase
{
    const char* label;
    const char* driver;        // SDL_AUDIODRIVER
    const char* deviceName;    // AUDIODEV, the name SDL's ALSA driver opens; nullptr: none given
    bool mixerLacksFunctions;  // a library of the mixer's name that holds none of its functions comes first
    const char* expected;      // what the process reports
};

void PrintTo(const MixerLoadCase& c, std::ostream* os) { *os << c.label; }

class MixerLoad : public ::testing::TestWithParam<MixerLoadCase>
{};

// In a process of its own: Init, then a report of whether a device opened, the sound libraries mapped before and
// after, and the log.
[[noreturn]] void InitAndReport(const MixerLoadCase& c)
{
    setenv("SDL_AUDIODRIVER", c.driver, 1);
    if (c.deviceName != nullptr)
        setenv("AUDIODEV", c.deviceName, 1);
    LogCapture log;
    SetDebugLogLevel(true);
    SdlAudioManager audio;
    const std::string before = MappedSoundLibraries();
    audio.Init();
    const std::string after = MappedSoundLibraries();
    std::string report = std::string("device: ") + (audio.HasDevice() ? "yes" : "no") + "\nbefore Init: " + before +
                         "\nafter Init: " + after + "\nlog:\n";
    for (size_t start = 0; start < log.Output().size();)
    {
        size_t end = log.Output().find('\n', start);
        end = end == std::string::npos ? log.Output().size() : end + 1;
        const std::string line = log.Output().substr(start, end - start);
        // What SDL and ALSA said differs between machines; the rest is the manager's own.
        if (line.compare(0, 11, "SDL audio: ") != 0 && line.compare(0, 6, "ALSA: ") != 0)
            report += line;
        start = end;
    }
    std::fputs(report.c_str(), stderr);
    std::fflush(stderr);
    _exit(0);
}
}  // namespace

// The mixer library, and the decoder libraries it brings, are mapped only once a sound device has opened: not before
// Init, and never when no device opens or the library is not the mixer. Each case runs in a fresh process of this
// program, where nothing has opened the library yet.
TEST_P(MixerLoad, OnlyWhenADeviceOpens)
{
    const MixerLoadCase& c = GetParam();
    TempDir dir;
    // The loader reads its search path when a process starts, so the fresh process is given it.
    const char* searchPath = std::getenv("LD_LIBRARY_PATH");
    const std::string savedSearchPath = searchPath ? searchPath : "";
    if (c.mixerLacksFunctions)
    {
        ASSERT_EQ(symlink("/usr/lib/x86_64-linux-gnu/libz.so.1", dir.Path(kMixerLibraryFile).c_str()), 0);
        setenv("LD_LIBRARY_PATH", dir.Dir().c_str(), 1);
    }
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(InitAndReport(c), ::testing::ExitedWithCode(0), ::testing::Eq(std::string(c.expected)));
    if (searchPath)
        setenv("LD_LIBRARY_PATH", savedSearchPath.c_str(), 1);
    else
        unsetenv("LD_LIBRARY_PATH");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MixerLoad,
    ::testing::Values(
        MixerLoadCase{"DeviceOpens", "dummy", nullptr, false,
                      "device: yes\nbefore Init: none\nafter Init: libSDL2_mixer libfluidsynth libmodplug libopusfile "
                      "libvorbisfile libinstpatch libjack libglib-2.0\nlog:\n"},
        MixerLoadCase{"NoSuchDriver", "vantor_none", nullptr, false,
                      "device: no\nbefore Init: none\nafter Init: none\nlog:\nNo sound device: sound is off\n"},
        MixerLoadCase{"DriverWithoutItsDevice", "alsa", "vantor_no_such_device", false,
                      "device: no\nbefore Init: none\nafter Init: none\nlog:\nNo sound device: sound is off\n"},
        MixerLoadCase{"MixerWithoutItsFunctions", "dummy", nullptr, true,
                      "device: no\nbefore Init: none\nafter Init: none\nlog:\nSound mixer: libSDL2_mixer-2.0.so.0: "
                      "Mix_Init is missing\nNo sound device: sound is off\n"}),
    [](const ::testing::TestParamInfo<MixerLoadCase>& info) { return std::string(info.param.label); });

TEST(MixerLibrary, AFileThatDoesNotOpenLeavesItUnloaded)
{
    MixerLibrary mixer;
    std::string error;
    EXPECT_FALSE(mixer.Load("libvantor_no_such_mixer.so.0", error));
    EXPECT_FALSE(mixer.IsLoaded());
    EXPECT_EQ(error, "libvantor_no_such_mixer.so.0: cannot open shared object file: No such file or directory");
}
