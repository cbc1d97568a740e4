#pragma once

#include <SDL_mixer.h>

#include <string>

// The file of the sound mixer library (SDL2_mixer), as the loader finds it.
constexpr const char* kMixerLibraryFile = "libSDL2_mixer-2.0.so.0";

// The mixer's functions the audio manager calls, looked up in the library at run time. The program does not link
// the library: it brings its decoders and the libraries they need (some 3 MiB resident), which a game without a
// sound device never uses, so it is opened only once a device has opened.
struct MixerLibrary
{
    decltype(&Mix_Init) Init = nullptr;
    decltype(&Mix_Quit) Quit = nullptr;
    decltype(&Mix_OpenAudio) OpenAudio = nullptr;
    decltype(&Mix_CloseAudio) CloseAudio = nullptr;
    decltype(&Mix_AllocateChannels) AllocateChannels = nullptr;
    decltype(&Mix_LoadWAV) LoadWAV = nullptr;
    decltype(&Mix_LoadMUS) LoadMUS = nullptr;
    decltype(&Mix_FreeChunk) FreeChunk = nullptr;
    decltype(&Mix_FreeMusic) FreeMusic = nullptr;
    decltype(&Mix_PlayChannel) PlayChannel = nullptr;
    decltype(&Mix_PlayMusic) PlayMusic = nullptr;
    decltype(&Mix_HaltChannel) HaltChannel = nullptr;
    decltype(&Mix_HaltMusic) HaltMusic = nullptr;
    decltype(&Mix_Pause) Pause = nullptr;
    decltype(&Mix_Resume) Resume = nullptr;
    decltype(&Mix_PauseMusic) PauseMusic = nullptr;
    decltype(&Mix_ResumeMusic) ResumeMusic = nullptr;
    decltype(&Mix_Playing) Playing = nullptr;
    decltype(&Mix_PlayingMusic) PlayingMusic = nullptr;
    decltype(&Mix_GetChunk) GetChunk = nullptr;
    decltype(&Mix_VolumeChunk) VolumeChunk = nullptr;
    decltype(&Mix_VolumeMusic) VolumeMusic = nullptr;

    // Opens the library file and looks up every function above. False, with every function left unset, when the
    // file does not open or lacks one of them; error then says why. The library stays open for the process.
    bool Load(const char* fileName, std::string& error);
    bool IsLoaded() const { return Init != nullptr; }
};
