/*
 * Builds paths into the cache folder and the program directory, each passing the name through the
 * platform's music-extension swap. GetCachedOrBasePath prefers a cache file that exists.
 */
#include "source/CacheFolder.h"

#include "vantor/core/FileManager.h"
#include "vantor/core/TextUtils.h"
#include "vantor/platform/PlatformServices.h"
#include "vantor/platform/ProgramPaths.h"

std::string GetCachePath(const std::string& name)
{
    return GetCacheRootDirectory() + "cache/" + SwapMusicExtensionForPlatform(name);
}

std::string GetCachedOrBasePath(const std::string& name)
{
    const std::string cached = GetCachePath(name);
    if (IsFilePresent(cached))
        return cached;
    // Returned without checking that the program's copy exists.
    return GetProgramFilePath(name);
}

std::string GetProgramFilePath(const std::string& name)
{
    return GetProgramDirectory() + SwapMusicExtensionForPlatform(name);
}
