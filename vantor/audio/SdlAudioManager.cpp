/*
 * Plays short sounds and one streamed music through a mixer library that is loaded from a file
 * once a sound device is known to exist. Every sound lives in m_cache as a SoundCacheEntry, found
 * by file name or by handle. Play caches an entry on demand, then stops and restarts it. The name
 * of the last requested music is kept in m_lastMusicFileName while music is disabled or no device
 * is open, so EnableMusic and Init can start it later. m_currentMusic records which music entry
 * holds the mixer's single stream, and the play, stop and volume paths all check it.
 */
#include "vantor/audio/SdlAudioManager.h"

#include <SDL.h>

#include <cmath>
#include <set>

#include "vantor/audio/AlsaMessages.h"
#include "vantor/audio/MixerLibrary.h"
#include "vantor/core/Logging.h"
#include "vantor/platform/ProgramPaths.h"

namespace
{
// Stereo output, requested both by the probe open and by the mixer open.
const int kOutputChannels = 2;
// Buffer size in sample frames, passed to both opens.
const int kChunkSamples = 2048;
// The changes the mixer accepts when it opens the device.
const int kAllowedDeviceChanges = SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE;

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

// Returns true even when no device opens, so a machine without sound keeps running with sound off.
// A call after a successful open does nothing until Kill resets m_deviceOpen.
bool SdlAudioManager::Init()
{
    if (m_deviceOpen)
        return true;
    // Collects the ALSA messages produced while the device is probed, so they can be drained into
    // the detail log below.
    CatchAlsaMessages();
    std::string why;
    const bool opened = OpenDevice(why);
    // What the sound libraries said while looking is for whoever debugs it; a user needs one line.
    for (const std::string& message : TakeAlsaMessages())
        DebugLogDetail("ALSA: %s", message.c_str());
    if (!opened)
    {
        DebugLogDetail("%s", why.c_str());
        DebugLog("No sound device: sound is off");
        return true;
    }
    // The flags are set before StartMusicThatWaited, because Play does nothing while m_deviceOpen
    // is false.
    m_deviceOpen = true;
    m_suspended = false;
    StartMusicThatWaited();
    return true;
}

// SDL opens the device once on its own before the mixer library is opened, so a machine without sound never maps
// the mixer and its decoders; the mixer then opens it for good.
bool SdlAudioManager::OpenDevice(std::string& why)
{
    // Each failure path below undoes SDL_InitSubSystem, so a later Init starts from scratch.
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
    {
        why = std::string("SDL audio: ") + SDL_GetError();
        return false;
    }
    SDL_AudioSpec wanted{};
    wanted.freq = MIX_DEFAULT_FREQUENCY;
    wanted.format = MIX_DEFAULT_FORMAT;
    wanted.channels = kOutputChannels;
    wanted.samples = kChunkSamples;
    SDL_AudioSpec obtained{};
    // A null name selects the default output device. Only the frequency and the channel count may
    // differ from the request.
    const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, kAllowedDeviceChanges);
    if (device == 0)
    {
        why = std::string("SDL audio: ") + SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    // The probe device is closed at once. It only shows that a device exists before the mixer
    // library is loaded.
    SDL_CloseAudioDevice(device);
    std::string error;
    // The library is loaded at most once. Kill does not unload it, so a later Init reuses it.
    if (!m_mixer.IsLoaded() && !m_mixer.Load(kMixerLibraryFile, error))
    {
        why = "Sound mixer: " + error;
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    m_mixer.Init(MIX_INIT_MP3 | MIX_INIT_OGG);
    // Opens the device for real with the same parameters as the probe. On failure, both the mixer
    // and the audio subsystem are shut down.
    if (m_mixer.OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, kOutputChannels, kChunkSamples) != 0)
    {
        why = std::string("SDL audio: ") + SDL_GetError();
        m_mixer.Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    return true;
}

// The waiting flag is cleared even when music is disabled. In that case, EnableMusic(true) starts
// the remembered music later.
void SdlAudioManager::StartMusicThatWaited()
{
    if (!m_musicWaitsForDevice)
        return;
    m_musicWaitsForDevice = false;
    if (m_musicEnabled)
        RestartRememberedMusic();
}

// Replays the remembered music with the base path added and streaming requested. Does nothing when
// no name is remembered.
void SdlAudioManager::RestartRememberedMusic()
{
    if (m_lastMusicFileName.empty())
        return;
    // Play skips a looping music that is already remembered as on, so start from a clean slate.
    const std::string name = m_lastMusicFileName;
    m_lastMusicFileName.clear();
    Play(name, m_lastMusicLooping, true, true, false);
}

// The waiting flag is cleared first, so a request made before Kill is not replayed by a later
// Init. With no device open, nothing else needs releasing.
void SdlAudioManager::Kill()
{
    m_musicWaitsForDevice = false;
    if (!m_deviceOpen)
        return;
    // Frees every entry, including music, looping and playing ones, before the mixer closes.
    ClearSoundCache(true, true, 0, 0, true);
    m_mixer.CloseAudio();
    m_mixer.Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    m_deviceOpen = false;
    m_currentMusic = 0;
    m_suspended = false;
}

// Returns the entry's handle. Returns 0 when there is no device, music is disabled, the same
// looping music is already on, or the file could not be cached.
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
        // Music disabled: the request is only remembered, so EnableMusic(true) can start it later.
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
        // Any other music request replaces the current one. StopMusic clears the remembered name,
        // which is set again just below.
        StopMusic();
        m_lastMusicLooping = looping;
        m_lastMusicFileName = fileName;
    }

    SoundCacheEntry* entry = FindEntry(fileName);
    if (!entry)
    {
        // CacheSound forces streaming for music and may still fail to load. The second lookup
        // catches that case.
        CacheSound(fileName, looping, isMusic, addBasePath, forceStreaming);
        entry = FindEntry(fileName);
        if (!entry)
        {
            ReportError("Unable to cache sound %s", fileName.c_str());
            return 0;
        }
    }

    // A sound that is already playing is halted first, so it restarts from the beginning.
    if (IsEntryPlaying(*entry))
        StopEntry(*entry);
    entry->repeat = looping;
    // With sounds off, the entry is still cached and its handle returned, but nothing starts.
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
        // SetVolume multiplies by the factor, so the sound ends up at the factor itself. For
        // example, a factor of 0.5 gives volume 0.5.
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

// Loads a file into a new entry unless an entry with that name exists. Music is always streamed;
// forceStreaming has no effect on a non-music sound.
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
    // The key is the name as given, so a later call with a different addBasePath reuses the first
    // entry.
    if (FindEntry(fileName))
        return;

    std::string path = addBasePath ? GetProgramDirectory() + fileName : fileName;
    std::unique_ptr<SoundCacheEntry> entry(new SoundCacheEntry);
    // Only music streams: the mixer has a single music stream, so a non-music sound is always loaded whole.
    if (forceStreaming && isMusic)
        entry->music = m_mixer.LoadMUS(path.c_str());
    else
        entry->chunk = m_mixer.LoadWAV(path.c_str());
    // A failed load only logs. The unique_ptr deletes the empty entry, and the cache is unchanged.
    if (!entry->music && !entry->chunk)
    {
        DebugLog("Unable to find audio file %s", path.c_str());
        return;
    }
    // Only chunks take a channel; a music entry keeps channel -1.
    if (entry->chunk)
        entry->channel = TakeChannel();
    entry->handle = NextHandle();
    entry->fileName = fileName;
    entry->looping = looping;
    entry->repeat = looping;
    entry->isMusic = isMusic;
    // Music starts at factor times music volume. For example, 0.5 and 0.8 give 0.4.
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
    // Disabling music cleared the remembered name through StopMusic. Re-enabling therefore replays
    // only music that was asked for while music was off.
    RestartRememberedMusic();
}

// Stops every music entry but keeps it cached. Clearing the name stops Play's same-music check and
// RestartRememberedMusic from matching it.
void SdlAudioManager::StopMusic()
{
    m_lastMusicFileName.clear();
    for (auto& entry : m_cache)
    {
        if (entry->isMusic)
            StopEntry(*entry);
    }
}

// The two int32_t parameters are ignored. An entry is kept if any exclusion applies: it is looping
// and includeLooping is false, it is playing and includePlaying is false, or it is the remembered
// music and includeMusic is false.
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

// AllSoundsHandle only changes the factor. Sounds already playing keep their volume until their
// volume is set again.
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
    // Stored as factor times the requested volume, so GetVolume reports the product. For example,
    // 0.8 and 0.5 give 0.4.
    entry->volume = m_volumeFactor * volume;
    ApplyVolume(*entry);
}

// Stored unscaled, then applied to every cached music entry. Only the entry that holds the stream
// changes audibly right away (see ApplyVolume).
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

// -1 pauses every channel. The flag makes repeated calls no-ops and lets StartEntry pause sounds
// that start while suspended.
void SdlAudioManager::Suspend()
{
    if (!m_deviceOpen || m_suspended)
        return;
    m_suspended = true;
    m_mixer.Pause(-1);
    m_mixer.PauseMusic();
}

void SdlAudioManager::Resume()
{
    if (!m_deviceOpen || !m_suspended)
        return;
    m_suspended = false;
    m_mixer.Resume(-1);
    m_mixer.ResumeMusic();
}

// Always 0.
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

// Linear search. Names are unique because CacheSound refuses duplicates.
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
    // 0 stands for no sound and never matches an entry.
    if (handle == 0)
        return nullptr;
    for (auto& entry : m_cache)
    {
        if (entry->handle == handle)
            return entry.get();
    }
    return nullptr;
}

// A music entry plays only while it holds the mixer stream. A chunk plays only while its channel
// plays that very chunk; the GetChunk check ignores a channel now used by another chunk.
bool SdlAudioManager::IsEntryPlaying(const SoundCacheEntry& entry) const
{
    if (!m_deviceOpen)
        return false;
    if (entry.music)
        return m_currentMusic == entry.handle && m_mixer.PlayingMusic();
    return entry.channel >= 0 && m_mixer.Playing(entry.channel) && m_mixer.GetChunk(entry.channel) == entry.chunk;
}

void SdlAudioManager::StopEntry(SoundCacheEntry& entry)
{
    if (!m_deviceOpen)
        return;
    if (entry.music)
    {
        if (m_currentMusic == entry.handle)
        {
            m_mixer.HaltMusic();
            m_currentMusic = 0;
        }
        return;
    }
    // The chunk check keeps this from halting another sound that now uses the same channel.
    if (entry.channel >= 0 && m_mixer.GetChunk(entry.channel) == entry.chunk)
        m_mixer.HaltChannel(entry.channel);
}

// A loop count of -1 repeats forever for both kinds. A non-repeating music plays once (1); a chunk
// plays with 0 extra loops.
void SdlAudioManager::StartEntry(SoundCacheEntry& entry)
{
    if (entry.music)
    {
        if (m_mixer.PlayMusic(entry.music, entry.repeat ? -1 : 1) == 0)
        {
            m_currentMusic = entry.handle;
            // The volume is applied only after PlayMusic succeeds, because ApplyVolume changes
            // only the music that holds the stream.
            ApplyVolume(entry);
            if (m_suspended)
                m_mixer.PauseMusic();
        }
        return;
    }
    if (m_mixer.PlayChannel(entry.channel, entry.chunk, entry.repeat ? -1 : 0) >= 0 && m_suspended)
        m_mixer.Pause(entry.channel);
}

void SdlAudioManager::ApplyVolume(SoundCacheEntry& entry)
{
    if (entry.chunk)
        m_mixer.VolumeChunk(entry.chunk, ToMixerVolume(entry.volume));
    else if (entry.music && m_currentMusic == entry.handle)
        m_mixer.VolumeMusic(ToMixerVolume(entry.volume));
}

// Stops the entry, frees its mixer objects and nulls the pointers. The caller removes the entry
// from m_cache.
void SdlAudioManager::FreeEntry(SoundCacheEntry& entry)
{
    StopEntry(entry);
    if (entry.chunk)
        m_mixer.FreeChunk(entry.chunk);
    if (entry.music)
    {
        if (m_currentMusic == entry.handle)
            m_currentMusic = 0;
        m_mixer.FreeMusic(entry.music);
    }
    entry.chunk = nullptr;
    entry.music = nullptr;
}

// Picks the lowest channel no cached entry holds and grows the mixer to 8 past it when needed. For
// example, with 0, 1 and 3 in use it returns 2. With 8 allocated and 0..7 in use, it returns 8 and
// allocates 16.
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
    int allocated = m_mixer.AllocateChannels(-1);
    if (channel >= allocated)
        m_mixer.AllocateChannels(channel + 8);
    return channel;
}

// Counts up from 1, skipping 0 and AllSoundsHandle when the counter wraps.
uint32_t SdlAudioManager::NextHandle()
{
    ++m_lastHandle;
    if (m_lastHandle == 0 || m_lastHandle == AllSoundsHandle)
        m_lastHandle = 1;
    return m_lastHandle;
}
