/*
 * Caches images by file name. GetSurface loads a SurfaceAnim the first time a name is asked for
 * and stores it in a heap entry held in the map. Later requests for that name get the same pointer
 * back, whatever flags they pass. The public getters differ only in the texture mode, upload
 * timing and atlas packing they hand to GetSurface. RemoveAllResources, which the destructor also
 * runs, deletes every surface and entry, so any pointer handed out before it is left dangling.
 */
#include "vantor/media/ResourceManager.h"

#include "vantor/core/Logging.h"
#include "vantor/media/SurfaceAnim.h"

ResourceManager::ResourceManager() = default;

ResourceManager::~ResourceManager() { RemoveAllResources(); }

SurfaceAnim* ResourceManager::GetSurfaceResource(const std::string& fileName, int32_t textureMode, bool addBasePath,
                                                 bool uploadOnFirstDraw)
{
    // Cached images share a few large textures, so a frame draws from a handful.
    return GetSurface(fileName, textureMode, addBasePath, uploadOnFirstDraw, true);
}

SurfaceAnim* ResourceManager::GetOwnTextureSurfaceAnim(const std::string& fileName)
{
    // Turning packing off only affects a name not yet cached; an image already in the map is
    // returned as it was first loaded.
    return GetSurface(fileName, Surface::TextureLinearClamp, true, false, false);
}

SurfaceAnim* ResourceManager::GetSurface(const std::string& fileName, int32_t textureMode, bool addBasePath,
                                         bool uploadOnFirstDraw, bool packIntoAtlas)
{
    // An empty name gives null and adds nothing to the map.
    if (fileName.empty())
        return nullptr;

    ResourceEntry* entry = FindResource(fileName);
    if (!entry)
    {
        SurfaceAnim* surface = new SurfaceAnim();
        // Mode, upload timing and packing are set before LoadFromFile, because the surface reads
        // them while it loads and uploads.
        surface->SetTextureMode(textureMode);
        if (uploadOnFirstDraw)
            surface->SetUploadOnFirstDraw();
        surface->SetPackIntoAtlas(packIntoAtlas);
        // On failure nothing is cached, so the next request for the same name tries the file
        // again.
        if (!surface->LoadFromFile(fileName, addBasePath))
        {
            delete surface;
            DebugLog("ResourceManager::GetSurfaceResource: Unable to load %s", fileName.c_str());
            return nullptr;
        }
        entry = new ResourceEntry();
        entry->surface = surface;
        entry->kind = ResourceEntry::KindSurface;
        m_entries[fileName] = entry;
    }
    // Entries of any other kind give null rather than a wrongly cast pointer.
    if (entry->kind != ResourceEntry::KindSurface)
        return nullptr;
    return static_cast<SurfaceAnim*>(entry->surface);
}

SurfaceAnim* ResourceManager::GetCachedSurfaceAnim(const std::string& fileName, bool addBasePath)
{
    return GetSurfaceResource(fileName, Surface::TextureLinearClamp, addBasePath);
}

ResourceEntry* ResourceManager::FindResource(const std::string& fileName)
{
    auto it = m_entries.find(fileName);
    return it == m_entries.end() ? nullptr : it->second;
}

SurfaceAnim* ResourceManager::FindSurfaceAnim(const std::string& fileName)
{
    ResourceEntry* entry = FindResource(fileName);
    return entry && entry->kind == ResourceEntry::KindSurface ? static_cast<SurfaceAnim*>(entry->surface) : nullptr;
}

void ResourceManager::RemoveAllResources()
{
    for (auto& item : m_entries)
    {
        ResourceEntry* entry = item.second;
        if (entry->kind == ResourceEntry::KindSurface)
            delete entry->surface;
        else
            DebugLog("Wat is type %d", entry->kind);
        // The entry is freed whatever its kind, and the map is cleared only after the loop so
        // iteration never runs over erased items.
        delete entry;
    }
    m_entries.clear();
}
