/*
 * Maps item data to tile-sheet frames and paints item icons through the shared SceneDrawTarget.
 * The three free functions pick frames from the render type and the item type. ItemIconPainter
 * draws in a fixed order: the box behind, then the item or seed image, then the amount text and
 * the worn mark on top. Item sheets come from TileSheetManager, while the box sheet is loaded
 * lazily through the loader.
 */
#include "source/render/ItemIcon.h"

#include <string>

#include "source/Server/GemValues.h"
#include "source/Server/ItemInfo.h"
#include "source/Server/ItemInfoManager.h"
#include "source/render/SceneDrawTarget.h"
#include "source/render/TileSheetManager.h"
#include "source/render/WorldRenderer.h"
#include "vantor/core/MathTypes.h"
#include "vantor/media/SurfaceAnim.h"
#include "vantor/platform/DrawMath.h"

namespace
{
constexpr int32_t kSeedPixels = 16;
constexpr uint32_t kAmountShadow = 0x00000096;

// item.type is stored as an int32_t, so the enum is cast before comparing.
bool IsType(const ItemInfo& item, ItemType type) { return item.type == static_cast<int32_t>(type); }
}  // namespace

ItemFrame GetItemIconFrame(const ItemInfo& item)
{
    // Render type 1 uses the item's own texture coordinates; 2 and 3 use fixed frames of the grids
    // TileSheetManager cuts for those types (8 x 8 and 4 x 1); any other value shows frame (0, 0).
    switch (item.renderType)
    {
    case 1:
        return {item.textureX, item.textureY};
    case 2:
        return {4, 1};
    case 3:
        return {3, 0};
    default:
        return {0, 0};
    }
}

int32_t GetItemBoxFrame(const ItemInfo& item)
{
    if (IsType(item, ItemType::Background))
        return 1;
    if (IsType(item, ItemType::Seed))
        return 3;
    if (IsType(item, ItemType::Clothing))
        return 5;
    return 0;
}

int32_t GetPickupBoxFrame(const ItemInfo& item)
{
    if (IsType(item, ItemType::Background))
        return 2;
    if (IsType(item, ItemType::Seed))
        return 4;
    if (IsType(item, ItemType::Clothing))
        return 3;
    return 1;
}

ItemIconPainter::ItemIconPainter(ItemInfoManager& items, TileSheetManager& sheets, Loader loader,
                                 SceneDrawTarget& target)
    : m_items(items), m_sheets(sheets), m_loader(std::move(loader)), m_target(target)
{}

SurfaceAnim* ItemIconPainter::ItemBoxSheet()
{
    // The tried flag is set before the load, so a missing sheet is asked for only once and later
    // calls return null without retrying; with no loader nothing is tried.
    if (!m_itemBoxTried && m_loader)
    {
        m_itemBoxTried = true;
        m_itemBox = m_loader(kItemBoxSheet);
        if (m_itemBox)
        {
            m_itemBox->SetupFrameGridBySize(kItemBoxPixels, kItemBoxPixels);
            m_itemBox->SetLinearFiltering(false);
        }
    }
    return m_itemBox;
}

void ItemIconPainter::DrawItemBoxFrame(float x, float y, int32_t frame, float scale)
{
    SurfaceAnim* box = ItemBoxSheet();
    if (!box || frame < 0)
        return;
    const float w = box->GetFrameWidth() * scale;
    const float h = box->GetFrameHeight() * scale;
    // The frame index is read row by row over three columns: frame 5 gives column 2, row 1.
    m_target.DrawFrame(box, frame % 3, frame / 3, Rect(x, y, x + w, y + h), 0xFFFFFFFF, false);
}

void ItemIconPainter::DrawItemIcon(int32_t itemId, float x, float y, float scale, uint32_t color, int32_t boxFrame,
                                   int32_t amount, uint32_t flags)
{
    ItemInfo* item = m_items.GetItemSafe(itemId);
    if (!item)
        return;
    const float side = kItemIconPixels * scale;
    if (boxFrame != kNoItemBox)
    {
        SurfaceAnim* box = ItemBoxSheet();
        // This centres the 40-pixel box frame on the 32-pixel icon: the excess is (40 - 32) / 2 =
        // 4, so at scale 2 the box starts 8 pixels up and left of (x, y).
        const float excessX = box ? (box->GetFrameWidth() - kItemIconPixels) / 2 : 0;
        const float excessY = box ? (box->GetFrameHeight() - kItemIconPixels) / 2 : 0;
        DrawItemBoxFrame(x - excessX * scale, y - excessY * scale, boxFrame, scale);
    }
    if (IsType(*item, ItemType::Seed))
    {
        // Seeds come from a shared 16-pixel sheet, centred in the 32-pixel square by the 8 * scale
        // offset; row 0 holds the base tinted by seedColor1, row 1 the overlay tinted by
        // seedColor2 passed through ModulateColor with white at 0.6.
        SurfaceAnim* seeds = m_sheets.GetNamedSheet(kSeedSheet, kSeedPixels, kSeedPixels);
        const float sx = x + 8 * scale;
        const float sy = y + 8 * scale;
        const Rect dst(sx, sy, sx + kSeedPixels * scale, sy + kSeedPixels * scale);
        m_target.DrawFrame(seeds, item->seedBaseFrame, 0, dst, item->seedColor1, false);
        m_target.DrawFrame(seeds, item->seedOverlayFrame, 1, dst, ModulateColor(item->seedColor2, 0xFFFFFFFF, 0.6f),
                           false);
    }
    else
    {
        ItemFrame frame = GetItemIconFrame(*item);
        // Gems take their column from the amount through GetGemIndex and keep the item's row.
        if (IsType(*item, ItemType::Gems))
            frame = {GetGemIndex(amount), item->textureY};
        m_target.DrawFrame(m_sheets.GetSheet(itemId), frame.x, frame.y, Rect(x, y, x + side, y + side), color, false);
    }
    // Items whose maxAmount is 0 show neither the amount nor the worn mark.
    if (item->maxAmount == 0)
        return;
    if (amount != 0 && (flags & kItemIconNoAmount) == 0)
    {
        const std::string text = std::to_string(amount);
        const int32_t bottomRight = static_cast<int32_t>(Alignment::BottomRight);
        // The shadow copy goes first, 2 pixels down and right, so the white text lands on top of
        // it; both are aligned bottom-right to the icon's corner at half scale.
        m_target.DrawText(text, x + side + 2, y + side + 2, scale * 0.5f, kAmountShadow, bottomRight);
        m_target.DrawText(text, x + side, y + side, scale * 0.5f, 0xFFFFFFFF, bottomRight);
    }
    // The worn mark is frame (2, 2) of the Fist item's sheet, stretched over the whole icon
    // square.
    if (flags & kItemIconWorn)
        m_target.DrawFrame(m_sheets.GetSheet(static_cast<int32_t>(SpecialItemId::Fist)), 2, 2,
                           Rect(x, y, x + side, y + side), color, false);
}
