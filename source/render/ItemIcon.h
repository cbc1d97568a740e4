#pragma once

#include <cstdint>
#include <functional>
#include <string>

class ItemInfoManager;
class SceneDrawTarget;
class SurfaceAnim;
class TileSheetManager;
struct ItemInfo;

constexpr const char* kItemBoxSheet = "game/gui_itembox.qvtex";
constexpr int32_t kItemBoxPixels = 40;
constexpr int32_t kItemIconPixels = 32;
constexpr int32_t kNoItemBox = -1;
// DrawItemIcon flags.
constexpr uint32_t kItemIconWorn = 1;
constexpr uint32_t kItemIconNoAmount = 2;

struct ItemFrame
{
    int32_t x = 0;
    int32_t y = 0;
};

// The icon frame of an item's tile sheet by its render type.
ItemFrame GetItemIconFrame(const ItemInfo& item);
// The inventory box frame by item type (background 1, seed 3, clothing 5, else 0).
int32_t GetItemBoxFrame(const ItemInfo& item);
// The box a dropped item lies in (background 2, seed 4, clothing 3, else 1).
int32_t GetPickupBoxFrame(const ItemInfo& item);

// Draws items as icons: a 32 x 32 square at (x, y) times scale, with its box, amount and worn mark.
class ItemIconPainter
{
public:
    using Loader = std::function<SurfaceAnim*(const std::string& name)>;

    ItemIconPainter(ItemInfoManager& items, TileSheetManager& sheets, Loader loader, SceneDrawTarget& target);

    void DrawItemBoxFrame(float x, float y, int32_t frame, float scale);
    // boxFrame kNoItemBox draws no box; flags kItemIconWorn and kItemIconNoAmount.
    void DrawItemIcon(int32_t itemId, float x, float y, float scale, uint32_t color, int32_t boxFrame, int32_t amount,
                      uint32_t flags);

private:
    SurfaceAnim* ItemBoxSheet();

    ItemInfoManager& m_items;
    TileSheetManager& m_sheets;
    Loader m_loader;
    SceneDrawTarget& m_target;
    SurfaceAnim* m_itemBox = nullptr;
    bool m_itemBoxTried = false;
};
