/*
 * Loads the mixer library at run time and fills a MixerLibrary with its functions by name. Load
 * opens the file, resolves each function into a local copy through Find, and copies that into
 * *this only when every lookup succeeds, so a failed Load leaves the object as it was.
 */
#include "vantor/audio/MixerLibrary.h"

#include <dlfcn.h>

namespace
{
// Casts the symbol to the member's pointer type; when it is absent, error names it. Returns
// whether it was found.
template <typename Function>
bool Find(void* library, const char* name, Function& function, std::string& error)
{
    function = reinterpret_cast<Function>(dlsym(library, name));
    if (function == nullptr)
        error = std::string(name) + " is missing";
    return function != nullptr;
}
}  // namespace

bool MixerLibrary::Load(const char* fileName, std::string& error)
{
    // Resolved at once, so a function the library lacks fails here rather than at its first call.
    void* library = dlopen(fileName, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr)
    {
        const char* reason = dlerror();
        // After a failed dlopen, dlerror holds the loader's reason; the file name is the fallback
        // when it has none.
        error = reason ? reason : std::string(fileName) + " does not open";
        return false;
    }
    MixerLibrary found;
// Each member is the library's function of the same name after "Mix_".
#define VANTOR_FIND_MIXER_FUNCTION(member) Find(library, "Mix_" #member, found.member, error)
    // The && chain stops at the first missing function, so error names only that one: a library
    // without Mix_VolumeMusic fails with the file name, then "Mix_VolumeMusic is missing".
    const bool complete = VANTOR_FIND_MIXER_FUNCTION(Init) &&
                          VANTOR_FIND_MIXER_FUNCTION(Quit) &&
                          VANTOR_FIND_MIXER_FUNCTION(OpenAudio) &&
                          VANTOR_FIND_MIXER_FUNCTION(CloseAudio) &&
                          VANTOR_FIND_MIXER_FUNCTION(AllocateChannels) &&
                          VANTOR_FIND_MIXER_FUNCTION(LoadWAV) &&
                          VANTOR_FIND_MIXER_FUNCTION(LoadMUS) &&
                          VANTOR_FIND_MIXER_FUNCTION(FreeChunk) &&
                          VANTOR_FIND_MIXER_FUNCTION(FreeMusic) &&
                          VANTOR_FIND_MIXER_FUNCTION(PlayChannel) &&
                          VANTOR_FIND_MIXER_FUNCTION(PlayMusic) &&
                          VANTOR_FIND_MIXER_FUNCTION(HaltChannel) &&
                          VANTOR_FIND_MIXER_FUNCTION(HaltMusic) &&
                          VANTOR_FIND_MIXER_FUNCTION(Pause) &&
                          VANTOR_FIND_MIXER_FUNCTION(Resume) &&
                          VANTOR_FIND_MIXER_FUNCTION(PauseMusic) &&
                          VANTOR_FIND_MIXER_FUNCTION(ResumeMusic) &&
                          VANTOR_FIND_MIXER_FUNCTION(Playing) &&
                          VANTOR_FIND_MIXER_FUNCTION(PlayingMusic) &&
                          VANTOR_FIND_MIXER_FUNCTION(GetChunk) &&
                          VANTOR_FIND_MIXER_FUNCTION(VolumeChunk) &&
                          VANTOR_FIND_MIXER_FUNCTION(VolumeMusic);
#undef VANTOR_FIND_MIXER_FUNCTION
    if (!complete)
    {
        error = std::string(fileName) + ": " + error;
        // The library is closed only on this path; after success its handle is kept nowhere, so it
        // stays open.
        dlclose(library);
        return false;
    }
    *this = found;
    return true;
}
