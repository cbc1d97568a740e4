/*
 * Declares a sound and music interface whose every operation is virtual, so a caller holds an
 * AudioManager and a derived class can replace the silent defaults. The non-virtual accessors read
 * protected state that the defaults and derived classes both keep: the enable flags, the last
 * music file, handle and looping flag, vibration, extra text and default volume.
 */
#pragma once

#include <cstdint>
#include <string>

// Sound and music interface. The base class is silent: every operation has a do-nothing default, so a
// program without an audio device can use it as is. A handle names one cached sound; 0 means none.
class AudioManager
{
public:
    // SetVolume with this handle sets the factor that scales every volume set later.
    static constexpr uint32_t AllSoundsHandle = 0xFFFFFFFF;

    AudioManager();
    virtual ~AudioManager();

    virtual bool Init();
    virtual void Kill();
    // Returns the handle of the sound started, or 0 when none is; the base version always returns
    // 0.
    virtual uint32_t Play(const std::string& fileName, bool looping = false, bool isMusic = false,
                          bool addBasePath = true, bool forceStreaming = false);
    // Same as Play with addBasePath true and every other flag false.
    virtual uint32_t PlayOnce(const std::string& fileName);
    virtual void Stop(uint32_t handle);
    virtual void CacheSound(const std::string& fileName, bool looping = false, bool isMusic = false,
                            bool addBasePath = true, bool forceStreaming = false);
    virtual void EnableMusic(bool on);
    virtual void Vibrate(int32_t durationMs = 300);
    virtual void StopMusic();
    virtual void Update();
    virtual void FadeMusicOut(int32_t durationMs = 200);
    virtual void ClearSoundCache(bool includeMusic = true, bool includeLooping = true, int32_t unusedA = 0,
                                 int32_t unusedB = 0, bool includePlaying = true);
    virtual uint32_t GetAudioMemoryUsed();
    virtual void ReservedOpA(uint32_t handle, float value);
    virtual void ReservedOpB(uint32_t handle, float value);
    virtual bool ReservedQueryA(uint32_t handle);
    virtual void SetVolume(uint32_t handle, float volume);
    virtual void ReservedOpC(uint32_t handle, float value);
    virtual uint32_t ReservedQueryB(uint32_t handle);
    virtual void ReservedOpD(uint32_t handle, float value);
    virtual void SetExtraText(const std::string& text);
    virtual void SetMusicVolume(float volume);
    virtual void EnableSounds(bool on);
    virtual void Suspend();
    virtual void Resume();

    // These accessors are not virtual, so a derived class changes what they report only through
    // the protected members below.
    bool GetMusicEnabled() const { return m_musicEnabled; }
    bool GetSoundEnabled() const { return m_soundEnabled; }
    const std::string& GetLastMusicFileName() const { return m_lastMusicFileName; }
    bool GetLastMusicLooping() const { return m_lastMusicLooping; }
    bool GetVibrationDisabled() const { return m_vibrationDisabled; }
    void SetVibrationDisabled(bool disabled) { m_vibrationDisabled = disabled; }
    const std::string& GetExtraText() const { return m_extraText; }
    float GetDefaultVolume() const { return m_defaultVolume; }

protected:
    std::string m_lastMusicFileName;
    // True by default, and the base class never sets it.
    bool m_lastMusicLooping = true;
    bool m_musicEnabled = true;
    // StopMusic passes this to Stop, then resets it to 0.
    uint32_t m_lastMusicHandle = 0;
    bool m_vibrationDisabled = false;
    std::string m_extraText;
    // Starts at 1, and the base class never changes it.
    float m_defaultVolume = 1.0f;
    bool m_soundEnabled = true;
};
