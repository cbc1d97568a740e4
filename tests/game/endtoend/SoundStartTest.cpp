// The program started as a player starts it, on the SDL backend (under the test run's X display), and run past its
// first frames, where the sound device is looked for: the mixer library and the decoder libraries it brings are
// mapped only when a device opened. Each case runs in a fresh process of this test program, where nothing has
// opened the library yet.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/game/endtoend/ProgramFolder.h"
#include "tests/support/SoundLibraries.h"
#include "tests/support/TempDir.h"
#include "vantor/audio/SdlAudioManager.h"
#include "vantor/core/BaseApp.h"
#include "vantor/core/Logging.h"
#include "vantor/core/Services.h"
#include "vantor/platform/MainLoop.h"
#include "vantor/platform/ProgramPaths.h"
#include "vantor/platform/SdlBackend.h"

namespace
{
struct SoundStartCase
{
    const char* label;
    const char* commandLine;
    const char* driver;      // SDL_AUDIODRIVER
    const char* deviceName;  // AUDIODEV, the name SDL's ALSA driver opens; nullptr: none given
    const char* expected;
};

void PrintTo(const SoundStartCase& c, std::ostream* os) { *os << c.label; }

class SoundStart : public ::testing::TestWithParam<SoundStartCase>
{};

const char* AudioStartName(BaseApp::AudioStart start)
{
    switch (start)
    {
    case BaseApp::AudioStart::Waiting:
        return "waiting";
    case BaseApp::AudioStart::Started:
        return "started";
    case BaseApp::AudioStart::Off:
        return "off";
    }
    return "?";
}

// Start-up and three main-loop iterations (the sound device is looked for at the second), then a report of the
// sound start, the device and the sound libraries mapped.
[[noreturn]] void StartAndReport(const SoundStartCase& c)
{
    setenv("SDL_AUDIODRIVER", c.driver, 1);
    if (c.deviceName != nullptr)
        setenv("AUDIODEV", c.deviceName, 1);
    setenv("VANTOR_NO_MESSAGE_BOX", "1", 1);
    TempDir dir;
    SdlBackend backend;
    if (dir.Path().empty() || !LinkProgramFolders(dir.Dir()))
        _exit(2);
    SetProgramDirectoryOverride(dir.Dir());
    SetDebugOutputSink([](const char*) {});
    InstallPlatformBackend(&backend);
    if (!StartUp(c.commandLine))
        _exit(3);
    for (int i = 0; i < 3; i++)
        RunIteration();
    const auto* audio = static_cast<const SdlAudioManager*>(AudioManagerInstance());
    const std::string report = std::string("sound start: ") + AudioStartName(GetLiveBaseApp()->GetAudioStart()) +
                               "\nsound device: " + (audio->HasDevice() ? "yes" : "no") +
                               "\nsound libraries: " + MappedSoundLibraries() + "\n";
    std::fputs(report.c_str(), stderr);
    std::fflush(stderr);
    _exit(0);
}
}  // namespace

TEST_P(SoundStart, MapsTheMixerOnlyWithADevice)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(StartAndReport(GetParam()), ::testing::ExitedWithCode(0),
                ::testing::Eq(std::string(GetParam().expected)));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SoundStart,
    ::testing::Values(SoundStartCase{"NoSound", "nosound", "dummy", nullptr,
                                     "sound start: off\nsound device: no\nsound libraries: none\n"},
                      SoundStartCase{"NoSoundDriver", "", "vantor_none", nullptr,
                                     "sound start: started\nsound device: no\nsound libraries: none\n"},
                      SoundStartCase{"DriverWithoutItsDevice", "", "alsa", "vantor_no_such_device",
                                     "sound start: started\nsound device: no\nsound libraries: none\n"},
                      SoundStartCase{"SoundDevice", "", "dummy", nullptr,
                                     "sound start: started\nsound device: yes\nsound libraries: libSDL2_mixer "
                                     "libfluidsynth libmodplug libopusfile libvorbisfile libinstpatch libjack "
                                     "libglib-2.0\n"}),
    [](const ::testing::TestParamInfo<SoundStartCase>& info) { return std::string(info.param.label); });
