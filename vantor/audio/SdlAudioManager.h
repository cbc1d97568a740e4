#pragma once

#include <list>
#include <memory>
#include <string>

#include "vantor/audio/AudioManager.h"
#include "vantor/audio/MixerLibrary.h"

// One opened sound: a whole chunk on a mixer channel of its own, or a streamed music.
struct SoundCacheEntry
{
    uint32_t handle = 0;
    std::string fileName;  // exactly as given, without the program directory
    bool looping = false;  // as cached; the cache-clearing rules read it
    bool isMusic = false;
    bool repeat = false;  // how the stream plays when started
    Mix_Chunk* chunk = nullptr;
    Mix_Music* music = nullptr;
    int channel = -1;
    float volume = 1.0f;
};

// The program's AudioManager on SDL2_mixer. Sounds are loaded whole, each on its own channel; music is
// streamed, and only one music plays at a time. Every file played or preloaded stays open until the cache
// is cleared. Handles are ids that are never reused, so a stale one matches nothing. Without a device nothing
// plays, but the last music asked for starts when Init opens one; a machine without sound gets one log line.
// The mixer library itself is opened only once a device has opened (MixerLibrary).
class SdlAudioManager : public AudioManager
{
public:
    SdlAudioManager();
    ~SdlAudioManager() override;

    bool Init() override;
    void Kill() override;
    uint32_t Play(const std::string& fileName, bool looping = false, bool isMusic = false, bool addBasePath = true,
                  bool forceStreaming = false) override;
    void Stop(uint32_t handle) override;
    void CacheSound(const std::string& fileName, bool looping = false, bool isMusic = false, bool addBasePath = true,
                    bool forceStreaming = false) override;
    void EnableMusic(bool on) override;
    void StopMusic() override;
    void ClearSoundCache(bool includeMusic = true, bool includeLooping = true, int32_t unusedA = 0, int32_t unusedB = 0,
                         bool includePlaying = true) override;
    void SetVolume(uint32_t handle, float volume) override;
    void SetMusicVolume(float volume) override;
    void Suspend() override;
    void Resume() override;
    virtual uint32_t ReservedQueryC();

    bool HasDevice() const { return m_deviceOpen; }
    bool IsSuspended() const { return m_suspended; }
    // Queries on the cache: the entry's handle (0 when not cached), whether it plays, the volume it plays at.
    uint32_t GetHandle(const std::string& fileName) const;
    bool IsPlaying(uint32_t handle) const;
    float GetVolume(uint32_t handle) const;
    bool IsMusicHandle(uint32_t handle) const;
    size_t GetCacheSize() const { return m_cache.size(); }
    float GetVolumeFactor() const { return m_volumeFactor; }
    // The music volume last set; every music started later plays at it (times the factor).
    float GetMusicVolume() const { return m_musicVolume; }

private:
    bool OpenDevice(std::string& why);
    void StartMusicThatWaited();
    void RestartRememberedMusic();
    SoundCacheEntry* FindEntry(const std::string& fileName) const;
    SoundCacheEntry* FindEntry(uint32_t handle) const;
    bool IsEntryPlaying(const SoundCacheEntry& entry) const;
    void StopEntry(SoundCacheEntry& entry);
    void StartEntry(SoundCacheEntry& entry);
    void ApplyVolume(SoundCacheEntry& entry);
    void FreeEntry(SoundCacheEntry& entry);
    int TakeChannel();
    uint32_t NextHandle();

    // Loaded when a device first opens, kept for the rest of the process.
    MixerLibrary m_mixer;
    bool m_deviceOpen = false;
    std::list<std::unique_ptr<SoundCacheEntry>> m_cache;
    float m_volumeFactor = 1.0f;
    float m_musicVolume = 1.0f;
    uint32_t m_lastHandle = 0;
    // The music entry whose stream the mixer holds (0 when none).
    uint32_t m_currentMusic = 0;
    bool m_suspended = false;
    // A music was asked for while there was no device; Init starts it (Kill forgets it).
    bool m_musicWaitsForDevice = false;
};
