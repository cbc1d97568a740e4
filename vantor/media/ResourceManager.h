#pragma once

#include <cstdint>
#include <map>
#include <string>

class Surface;
class SurfaceAnim;

struct ResourceEntry
{
    enum Kind
    {
        KindSurface = 1
    };

    Surface* surface = nullptr;  // owned; always a SurfaceAnim
    int32_t kind = KindSurface;
};

// The app's image cache: file name (case-sensitive) to an image loaded on first request.
class ResourceManager
{
public:
    ResourceManager();
    virtual ~ResourceManager();

    // With uploadOnFirstDraw a newly loaded image gets its texture when it is first drawn (SetUploadOnFirstDraw).
    SurfaceAnim* GetSurfaceResource(const std::string& fileName, int32_t textureMode, bool addBasePath = true,
                                    bool uploadOnFirstDraw = false);
    // GetSurfaceResource with linear, clamped sampling.
    SurfaceAnim* GetCachedSurfaceAnim(const std::string& fileName, bool addBasePath = true);
    // GetCachedSurfaceAnim for an image drawn from a texture of its own: loaded now, it is never packed into an atlas
    // page (loaded before, it is as it was loaded).
    SurfaceAnim* GetOwnTextureSurfaceAnim(const std::string& fileName);
    ResourceEntry* FindResource(const std::string& fileName);
    // The cached image of that name; null when none is loaded (none is loaded here).
    SurfaceAnim* FindSurfaceAnim(const std::string& fileName);
    void RemoveAllResources();

    size_t GetResourceCount() const { return m_entries.size(); }

    ResourceManager(const ResourceManager&) = delete;
    ResourceManager& operator=(const ResourceManager&) = delete;

private:
    SurfaceAnim* GetSurface(const std::string& fileName, int32_t textureMode, bool addBasePath, bool uploadOnFirstDraw,
                            bool packIntoAtlas);

    std::map<std::string, ResourceEntry*> m_entries;
};
