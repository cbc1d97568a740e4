#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

class ItemInfoManager;
class SurfaceAnim;

// Pixels of one frame side in every item sheet and the shared sheets cut by size.
constexpr int32_t kSheetFramePixels = 32;
// The sheet an item falls back to when its own cannot be loaded, and the frame it then shows.
constexpr const char* kFallbackSheet = "game/tileset_1.qvtex";
constexpr int32_t kFallbackFrameX = 0;
constexpr int32_t kFallbackFrameY = 3;

// Loads each item's tile sheet once ("game/" + its texture file) and cuts it by the item's render type, so a
// missing sheet is told once; a new item table is read afresh. The images belong to whoever the loader got them
// from (the app's resource manager). The app holds the one the game draws with.
class TileSheetManager
{
public:
    // Loads a file by its name relative to the program directory (after the cache lookup); null when missing.
    using Loader = std::function<SurfaceAnim*(const std::string& name)>;
    // Shown on the game console.
    using ConsoleLog = std::function<void(const std::string& line)>;

    TileSheetManager(ItemInfoManager& items, Loader loader, ConsoleLog console);
    virtual ~TileSheetManager() = default;

    // The item's sheet, loaded on first use; a missing or unsafe sheet is replaced by the fallback (and the
    // item pointed at its question-mark frame). Null for an unknown item, or when even the fallback failed
    // (remembered, never retried within the run).
    SurfaceAnim* GetSheet(int32_t itemId);
    // A shared sheet ("game/crack.qvtex" ...) cut into frames of the given pixel size; null when missing
    // (logged once). Looked up without making a string, so asking every frame allocates nothing.
    SurfaceAnim* GetNamedSheet(std::string_view name, int32_t frameWidth, int32_t frameHeight);
    // Forgets every entry (a new item table or new downloads).
    void Reset();

private:
    enum class EntryState : uint8_t
    {
        Unloaded,
        Loaded,
        Failed
    };
    struct Entry
    {
        EntryState state = EntryState::Unloaded;
        SurfaceAnim* sheet = nullptr;
    };

    SurfaceAnim* LoadFallback();

    ItemInfoManager& m_items;
    Loader m_loader;
    ConsoleLog m_console;
    std::vector<Entry> m_entries;
    // The item table the entries were read for.
    uint32_t m_itemsGeneration = 0;
    std::map<std::string, Entry, std::less<>> m_named;
};
