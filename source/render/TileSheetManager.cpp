/*
 * Caches item tile sheets in a vector indexed by item id and shared sheets in a name-keyed map.
 * Each entry remembers whether it loaded or failed, so each sheet is loaded and cut once until the
 * cache is cleared. GetSheet falls back to the shared fallback sheet through GetNamedSheet, and
 * then points the item's texture at the fallback frame. Reset clears both caches, while a change
 * of the item table's generation clears only the item entries.
 */
#include "source/render/TileSheetManager.h"

#include <algorithm>

#include "source/Server/ItemInfoManager.h"
#include "vantor/core/Logging.h"
#include "vantor/media/Surface.h"
#include "vantor/media/SurfaceAnim.h"
#include "vantor/platform/PlatformServices.h"

TileSheetManager::TileSheetManager(ItemInfoManager& items, Loader loader, ConsoleLog console)
    : m_items(items), m_loader(std::move(loader)), m_console(std::move(console))
{}

void TileSheetManager::Reset()
{
    m_entries.clear();
    m_named.clear();
}

SurfaceAnim* TileSheetManager::LoadFallback()
{
    SurfaceAnim* sheet = GetNamedSheet(kFallbackSheet, kSheetFramePixels, kSheetFramePixels);
    return sheet;
}

SurfaceAnim* TileSheetManager::GetSheet(int32_t itemId)
{
    ItemInfo* item = m_items.GetItemSafe(itemId);
    if (!item)
    {
        DebugLog("Error, can't locate tile %d data", itemId);
        return nullptr;
    }
    // Only the item entries depend on the item table; named sheets survive a generation change.
    if (m_itemsGeneration != m_items.GetGeneration())
    {
        m_entries.clear();
        m_itemsGeneration = m_items.GetGeneration();
    }
    // The vector grows to itemId + 1; entries for skipped ids stay Unloaded until they are asked
    // for.
    if (m_entries.size() < static_cast<size_t>(itemId) + 1)
        m_entries.resize(static_cast<size_t>(itemId) + 1);
    Entry& entry = m_entries[static_cast<size_t>(itemId)];
    if (entry.state != EntryState::Unloaded)
        return entry.sheet;

    std::string path = "game/" + item->textureFile;
    SurfaceAnim* sheet = nullptr;
    int32_t renderType = item->renderType;
    // Names from the server may not leave the game folder; a render type this client cannot cut is missing.
    if (IsSafeRelativeName(item->textureFile) && renderType >= 0 && renderType <= 3)
        sheet = m_loader(path);
    if (sheet)
    {
        sheet->SetLinearFiltering(false);
        // Render type 2 is cut into an 8 x 8 grid and type 3 into 4 x 1, whatever the image size;
        // types 0 and 1 are cut into 32-pixel frames.
        if (renderType == 2)
            sheet->SetupFrameGrid(8, 8);
        else if (renderType == 3)
            sheet->SetupFrameGrid(4, 1);
        else
            sheet->SetupFrameGridBySize(kSheetFramePixels, kSheetFramePixels);
    }
    else
    {
        if (m_console)
            m_console("Can't load tilesheet " + path + "... using temp tilesheet for item " + std::to_string(itemId));
        sheet = LoadFallback();
        if (sheet)
            m_items.SetItemTexture(itemId, 1, kFallbackFrameX, kFallbackFrameY);
    }
    entry.sheet = sheet;
    // Failure is cached too, so a missing sheet is neither reloaded nor logged again until the
    // entries are cleared.
    entry.state = sheet ? EntryState::Loaded : EntryState::Failed;
    return sheet;
}

SurfaceAnim* TileSheetManager::GetNamedSheet(std::string_view name, int32_t frameWidth, int32_t frameHeight)
{
    auto found = m_named.find(name);
    if (found == m_named.end())
        found = m_named.emplace(std::string(name), Entry()).first;
    Entry& entry = found->second;
    if (entry.state != EntryState::Unloaded)
        return entry.sheet;
    const std::string path(name);
    SurfaceAnim* sheet = m_loader(path);
    if (sheet)
    {
        sheet->SetLinearFiltering(false);
        sheet->SetupFrameGridBySize(frameWidth, frameHeight);
        entry.state = EntryState::Loaded;
    }
    else
    {
        DebugLog("Can't load %s; it will not be drawn", path.c_str());
        // Later calls return the cached null without reloading or logging again.
        entry.state = EntryState::Failed;
    }
    entry.sheet = sheet;
    return sheet;
}
