/*
 * Gives the silent base class its defaults: most operations do nothing and report success, no
 * handle (0) or no memory used, and only the enable flags, the extra text and the music
 * bookkeeping change state.
 */
#include "vantor/audio/AudioManager.h"

#include "vantor/core/Logging.h"

AudioManager::AudioManager() {}

AudioManager::~AudioManager() {}

bool AudioManager::Init() { return true; }

void AudioManager::Kill() {}

uint32_t AudioManager::Play(const std::string&, bool, bool, bool, bool) { return 0; }

// Plays without looping, not as music, with the base path added and no forced streaming; in the
// base class this yields 0.
uint32_t AudioManager::PlayOnce(const std::string& fileName) { return Play(fileName, false, false, true, false); }

void AudioManager::Stop(uint32_t) {}

void AudioManager::CacheSound(const std::string&, bool, bool, bool, bool) {}

void AudioManager::EnableMusic(bool on) { m_musicEnabled = on; }

// The duration is ignored; the base class only logs, and only while vibration is not disabled.
void AudioManager::Vibrate(int32_t)
{
    if (!m_vibrationDisabled)
        DebugLog("Vibrate!");
}

// Stop is virtual, so a derived class's Stop halts the music here; m_lastMusicLooping is left as
// it was.
void AudioManager::StopMusic()
{
    Stop(m_lastMusicHandle);
    m_lastMusicHandle = 0;
    m_lastMusicFileName.clear();
}

void AudioManager::Update() {}

// The duration is ignored: the music stops at once.
void AudioManager::FadeMusicOut(int32_t) { StopMusic(); }

void AudioManager::ClearSoundCache(bool, bool, int32_t, int32_t, bool) {}

uint32_t AudioManager::GetAudioMemoryUsed() { return 0; }

void AudioManager::ReservedOpA(uint32_t, float) {}

void AudioManager::ReservedOpB(uint32_t, float) {}

bool AudioManager::ReservedQueryA(uint32_t) { return false; }

void AudioManager::SetVolume(uint32_t, float) {}

void AudioManager::ReservedOpC(uint32_t, float) {}

uint32_t AudioManager::ReservedQueryB(uint32_t) { return 0; }

void AudioManager::ReservedOpD(uint32_t, float) {}

void AudioManager::SetExtraText(const std::string& text) { m_extraText = text; }

void AudioManager::SetMusicVolume(float) {}

void AudioManager::EnableSounds(bool on) { m_soundEnabled = on; }

void AudioManager::Suspend() {}

void AudioManager::Resume() {}
