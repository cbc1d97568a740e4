#pragma once

// The sound mixer library, for tests: which of it and the libraries it brings a process has mapped, and its own
// functions for tests that ask the mixer directly. Nothing links the library (the audio manager opens it when a
// sound device opens), so they are looked up in it, opening it when it is not open.

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/support/FileText.h"
#include "vantor/audio/MixerLibrary.h"

// Which of the mixer library and the libraries only it brings (decoders and what they need; SDL's sound server
// library brings others) the process has mapped, in this order; "none" when none.
inline std::string MappedSoundLibraries()
{
    const std::string maps = ReadFileText("/proc/self/maps");
    std::string found;
    for (const char* library : {"libSDL2_mixer", "libfluidsynth", "libmodplug", "libopusfile", "libvorbisfile",
                                "libinstpatch", "libjack", "libglib-2.0"})
    {
        if (maps.find(std::string("/") + library) != std::string::npos)
            found += std::string(found.empty() ? "" : " ") + library;
    }
    return found.empty() ? "none" : found;
}

inline void* MixerFunctionAddress(const char* name)
{
    static void* const library = dlopen(kMixerLibraryFile, RTLD_NOW | RTLD_LOCAL);
    void* const address = library != nullptr ? dlsym(library, name) : nullptr;
    if (address == nullptr)
    {
        std::fprintf(stderr, "the sound mixer library has no %s\n", name);
        std::abort();
    }
    return address;
}

// MIXER(Mix_VolumeMusic)(-1) calls the library's Mix_VolumeMusic.
#define MIXER(function) (reinterpret_cast<decltype(&function)>(MixerFunctionAddress(#function)))
