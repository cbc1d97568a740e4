#include "vantor/audio/SdlAudioManager.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cmath>
#include <set>

#include "vantor/audio/AlsaMessages.h"
#include "vantor/core/Logging.h"
#include "vantor/platform/ProgramPaths.h"

namespace
{
int ToMixerVolume(float volume)
{
    int v = (int)std::lround(volume * MIX_MAX_VOLUME);
    if (v < 0)
        return 0;
    return v > MIX_MAX_VOLUME ? MIX_MAX_VOLUME : v;
}
}  // namespace

SdlAudioManager::SdlAudioManager() {}

SdlAudioManager::~SdlAudioManager() { Kill(); }

bool SdlAudioManager::Init()
{
    if (m_deviceOpen)
        return true;
    CatchAlsaMessages();
    const bool opened = OpenDevice();
    // What the sound libraries said while looking is for whoever debugs it; a user needs one line.
    for (const std::string& message : TakeAlsaMessages())
        DebugLogDetail("ALSA: %s", message.c_str());
    if (!opened)
    {
        DebugLogDetail("SDL audio: %s", SDL_GetError());
        DebugLog("No sound device: sound is off");
        return true;
    }
    m_deviceOpen = true;
    m_suspended = false;
    StartMusicThatWaited();
    return true;
}

bool SdlAudioManager::OpenDevice()
{
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return false;
    Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG);
    if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 2048) != 0)
    {
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    return true;
}

void SdlAudioManager::StartMusicThatWaited()
{
    if (!m_musicWaitsForDevice)
        return;
    m_musicWaitsForDevice = false;
    if (m_musicEnabled)
        RestartRememberedMusic();
}

void SdlAudioManager::RestartRememberedMusic()
{
    if (m_lastMusicFileName.empty())
        return;
    // Play skips a looping music that is already remembered as on, so start from a clean slate.
    const std::string name = m_lastMusicFileName;
    m_lastMusicFileName.clear();
    Play(name, m_lastMusicLooping, true, true, false);
}

void SdlAudioManager::Kill()
{
    m_musicWaitsForDevice = false;
    if (!m_deviceOpen)
        return;
    ClearSoundCache(true, true, 0, 0, true);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    m_deviceOpen = false;
    m_currentMusic = 0;
    m_suspended = false;
}

uint32_t SdlAudioManager::Play(const std::string& fileName, bool looping, bool isMusic, bool addBasePath,
                               bool forceStreaming)
{
    if (!m_deviceOpen)
    {
        // The device may open later (it is looked for after the first frame): the music asked for meanwhile
        // starts then.
        if (isMusic)
        {
            m_lastMusicLooping = looping;
            m_lastMusicFileName = fileName;
            m_musicWaitsForDevice = true;
        }
        return 0;
    }
    if (isMusic)
    {
        if (!m_musicEnabled)
        {
            m_lastMusicLooping = looping;
            m_lastMusicFileName = fileName;
            return 0;
        }
        if (looping == m_lastMusicLooping && fileName == m_lastMusicFileName && m_lastMusicLooping)
        {
            // The same looping music is on already. One that never started because sounds were off
            // starts now that they are on.
            SoundCacheEntry* current = FindEntry(fileName);
            if (!current || !m_soundEnabled || IsEntryPlaying(*current))
                return 0;
        }
        StopMusic();
        m_lastMusicLooping = looping;
        m_lastMusicFileName = fileName;
    }

    SoundCacheEntry* entry = FindEntry(fileName);
    if (!entry)
    {
        CacheSound(fileName, looping, isMusic, addBasePath, forceStreaming);
        entry = FindEntry(fileName);
        if (!entry)
        {
            ReportError("Unable to cache sound %s", fileName.c_str());
            return 0;
        }
    }

    if (IsEntryPlaying(*entry))
        StopEntry(*entry);
    entry->repeat = looping;
    if (m_soundEnabled)
        StartEntry(*entry);

    if (entry->isMusic)
    {
        // A saved music volume holds for every music started later.
        entry->volume = m_volumeFactor * m_musicVolume;
        ApplyVolume(*entry);
    }
    else if (m_volumeFactor != 1.0f)
    {
        SetVolume(entry->handle, 1.0f);
    }
    return entry->handle;
}

void SdlAudioManager::Stop(uint32_t handle)
{
    SoundCacheEntry* entry = FindEntry(handle);
    if (entry)
        StopEntry(*entry);
}

void SdlAudioManager::CacheSound(const std::string& fileName, bool looping, bool isMusic, bool addBasePath,
                                 bool forceStreaming)
{
    if (!m_deviceOpen)
        return;
    if (isMusic)
    {
        if (!m_musicEnabled)
            return;
        m_lastMusicFileName = fileName;
        forceStreaming = true;
    }
    if (FindEntry(fileName))
        return;

    std::string path = addBasePath ? GetProgramDirectory() + fileName : fileName;
    std::unique_ptr<SoundCacheEntry> entry(new SoundCacheEntry);
    // Only music streams: the mixer has a single music stream, so a non-music sound is always loaded whole.
    if (forceStreaming && isMusic)
        entry->music = Mix_LoadMUS(path.c_str());
    else
        entry->chunk = Mix_LoadWAV(path.c_str());
    if (!entry->music && !entry->chunk)
    {
        DebugLog("Unable to find audio file %s", path.c_str());
        return;
    }
    if (entry->chunk)
        entry->channel = TakeChannel();
    entry->handle = NextHandle();
    entry->fileName = fileName;
    entry->looping = looping;
    entry->repeat = looping;
    entry->isMusic = isMusic;
    entry->volume = isMusic ? m_volumeFactor * m_musicVolume : 1.0f;
    ApplyVolume(*entry);
    m_cache.push_back(std::move(entry));
}

void SdlAudioManager::EnableMusic(bool on)
{
    if (on == m_musicEnabled)
        return;
    m_musicEnabled = on;
    if (!on)
    {
        StopMusic();
        return;
    }
    RestartRememberedMusic();
}

void SdlAudioManager::StopMusic()
{
    m_lastMusicFileName.clear();
    for (auto& entry : m_cache)
    {
        if (entry->isMusic)
            StopEntry(*entry);
    }
}

void SdlAudioManager::ClearSoundCache(bool includeMusic, bool includeLooping, int32_t, int32_t, bool includePlaying)
{
    DebugLog("Killing sound cache");
    for (auto it = m_cache.begin(); it != m_cache.end();)
    {
        SoundCacheEntry& entry = **it;
        bool keep = (entry.looping && !includeLooping) || (!includePlaying && IsEntryPlaying(entry)) ||
                    (!includeMusic && entry.fileName == m_lastMusicFileName);
        if (keep)
        {
            ++it;
            continue;
        }
        FreeEntry(entry);
        it = m_cache.erase(it);
    }
}

void SdlAudioManager::SetVolume(uint32_t handle, float volume)
{
    if (handle == AllSoundsHandle)
    {
        m_volumeFactor = volume;
        return;
    }
    SoundCacheEntry* entry = FindEntry(handle);
    if (!entry)
        return;
    entry->volume = m_volumeFactor * volume;
    ApplyVolume(*entry);
}

void SdlAudioManager::SetMusicVolume(float volume)
{
    m_musicVolume = volume;
    for (auto& entry : m_cache)
    {
        if (!entry->isMusic)
            continue;
        entry->volume = m_volumeFactor * volume;
        ApplyVolume(*entry);
    }
}

void SdlAudioManager::Suspend()
{
    if (!m_deviceOpen || m_suspended)
        return;
    m_suspended = true;
    Mix_Pause(-1);
    Mix_PauseMusic();
}

void SdlAudioManager::Resume()
{
    if (!m_deviceOpen || !m_suspended)
        return;
    m_suspended = false;
    Mix_Resume(-1);
    Mix_ResumeMusic();
}

uint32_t SdlAudioManager::ReservedQueryC() { return 0; }

uint32_t SdlAudioManager::GetHandle(const std::string& fileName) const
{
    SoundCacheEntry* entry = FindEntry(fileName);
    return entry ? entry->handle : 0;
}

bool SdlAudioManager::IsPlaying(uint32_t handle) const
{
    SoundCacheEntry* entry = FindEntry(handle);
    return entry && IsEntryPlaying(*entry);
}

float SdlAudioManager::GetVolume(uint32_t handle) const
{
    SoundCacheEntry* entry = FindEntry(handle);
    return entry ? entry->volume : 0.0f;
}

bool SdlAudioManager::IsMusicHandle(uint32_t handle) const
{
    SoundCacheEntry* entry = FindEntry(handle);
    return entry && entry->isMusic;
}

SoundCacheEntry* SdlAudioManager::FindEntry(const std::string& fileName) const
{
    for (auto& entry : m_cache)
    {
        if (entry->fileName == fileName)
            return entry.get();
    }
    return nullptr;
}

SoundCacheEntry* SdlAudioManager::FindEntry(uint32_t handle) const
{
    if (handle == 0)
        return nullptr;
    for (auto& entry : m_cache)
    {
        if (entry->handle == handle)
            return entry.get();
    }
    return nullptr;
}

bool SdlAudioManager::IsEntryPlaying(const SoundCacheEntry& entry) const
{
    if (!m_deviceOpen)
        return false;
    if (entry.music)
        return m_currentMusic == entry.handle && Mix_PlayingMusic();
    return entry.channel >= 0 && Mix_Playing(entry.channel) && Mix_GetChunk(entry.channel) == entry.chunk;
}

void SdlAudioManager::StopEntry(SoundCacheEntry& entry)
{
    if (!m_deviceOpen)
        return;
    if (entry.music)
    {
        if (m_currentMusic == entry.handle)
        {
            Mix_HaltMusic();
            m_currentMusic = 0;
        }
        return;
    }
    if (entry.channel >= 0 && Mix_GetChunk(entry.channel) == entry.chunk)
        Mix_HaltChannel(entry.channel);
}

void SdlAudioManager::StartEntry(SoundCacheEntry& entry)
{
    if (entry.music)
    {
        if (Mix_PlayMusic(entry.music, entry.repeat ? -1 : 1) == 0)
        {
            m_currentMusic = entry.handle;
            ApplyVolume(entry);
            if (m_suspended)
                Mix_PauseMusic();
        }
        return;
    }
    if (Mix_PlayChannel(entry.channel, entry.chunk, entry.repeat ? -1 : 0) >= 0 && m_suspended)
        Mix_Pause(entry.channel);
}

void SdlAudioManager::ApplyVolume(SoundCacheEntry& entry)
{
    if (entry.chunk)
        Mix_VolumeChunk(entry.chunk, ToMixerVolume(entry.volume));
    else if (entry.music && m_currentMusic == entry.handle)
        Mix_VolumeMusic(ToMixerVolume(entry.volume));
}

void SdlAudioManager::FreeEntry(SoundCacheEntry& entry)
{
    StopEntry(entry);
    if (entry.chunk)
        Mix_FreeChunk(entry.chunk);
    if (entry.music)
    {
        if (m_currentMusic == entry.handle)
            m_currentMusic = 0;
        Mix_FreeMusic(entry.music);
    }
    entry.chunk = nullptr;
    entry.music = nullptr;
}

int SdlAudioManager::TakeChannel()
{
    std::set<int> used;
    for (auto& entry : m_cache)
    {
        if (entry->channel >= 0)
            used.insert(entry->channel);
    }
    int channel = 0;
    while (used.count(channel))
        ++channel;
    int allocated = Mix_AllocateChannels(-1);
    if (channel >= allocated)
        Mix_AllocateChannels(channel + 8);
    return channel;
}

uint32_t SdlAudioManager::NextHandle()
{
    ++m_lastHandle;
    if (m_lastHandle == 0 || m_lastHandle == AllSoundsHandle)
        m_lastHandle = 1;
    return m_lastHandle;
}
