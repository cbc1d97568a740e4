/*
 * Loads the avatar's image sheets on the first GetSheets call and returns the same set afterwards.
 * Each sheet is cut into its grid of frames: clothing and face sheets 8 x 8, the body 4 x 1, the
 * extra leg 2 x 1, the arms single frames, and the reach overlay tile-sized frames.
 */
#include "source/Avatar/AvatarRenderEnvironment.h"

#include "source/Server/Tile.h"
#include "vantor/media/SurfaceAnim.h"

namespace
{
constexpr int32_t kClothingSheetColumns = 8;
}  // namespace

const AvatarSheets& AvatarRenderEnvironment::GetSheets()
{
    if (m_sheetsLoaded)
        return m_sheets;
    // Set before loading, so images that fail to load stay null and are not tried again.
    m_sheetsLoaded = true;
    struct Entry
    {
        // A pointer to the AvatarSheets member the entry fills.
        SurfaceAnim* AvatarSheets::*image;
        const char* name;
        int32_t across, down;
    };
    const Entry entries[] = {
        {&AvatarSheets::body, kAvatarBodySheet, 4, 1},
        {&AvatarSheets::hair, kAvatarHairSheet, kClothingSheetColumns, kClothingSheetColumns},
        {&AvatarSheets::arm, kAvatarArmImage, 1, 1},
        {&AvatarSheets::punchArm, kAvatarPunchArmImage, 1, 1},
        {&AvatarSheets::shirt, kAvatarShirtSheet, kClothingSheetColumns, kClothingSheetColumns},
        {&AvatarSheets::pants, kAvatarPantsSheet, kClothingSheetColumns, kClothingSheetColumns},
        {&AvatarSheets::face, kAvatarFaceSheet, kClothingSheetColumns, kClothingSheetColumns},
        {&AvatarSheets::faceItem, kAvatarFaceItemSheet, kClothingSheetColumns, kClothingSheetColumns},
        {&AvatarSheets::feet, kAvatarFeetSheet, kClothingSheetColumns, kClothingSheetColumns},
        {&AvatarSheets::handItem, kAvatarHandItemSheet, kClothingSheetColumns, kClothingSheetColumns},
        {&AvatarSheets::extraLeg, kAvatarExtraLegSheet, 2, 1},
    };
    for (const Entry& entry : entries)
    {
        SurfaceAnim* image = LoadImage(entry.name);
        if (image)
            image->SetupFrameGrid(entry.across, entry.down);
        m_sheets.*entry.image = image;
    }
    m_sheets.reachOverlay = LoadImage(kReachOverlaySheet);
    if (m_sheets.reachOverlay)
        m_sheets.reachOverlay->SetupFrameGridBySize(kTileSize, kTileSize);
    return m_sheets;
}
