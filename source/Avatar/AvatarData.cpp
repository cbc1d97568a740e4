/*
 * Stores six clothing ids and looks up, in the world's item data, the frame of the 8 x 8 sheet
 * each worn item draws with; an empty slot, no world or an unknown id keeps frame 0.
 */
#include "source/Avatar/AvatarData.h"

#include "source/Server/ItemInfo.h"
#include "source/Server/World.h"
#include "vantor/core/Logging.h"

namespace
{
// Clothing sheets are 8 x 8 frames.
constexpr int64_t kClothingSheetColumns = 8;
constexpr int64_t kClothingSheetFrames = kClothingSheetColumns * kClothingSheetColumns;
}  // namespace

void AvatarData::SetClothing(const uint16_t ids[kClothingSlots], World* world)
{
    for (int slot = 0; slot < kClothingSlots; slot++)
    {
        clothing[slot] = ids[slot];
        clothingFrames[slot] = 0;
        if (ids[slot] == 0 || !world)
            continue;
        const ItemInfo* item = world->GetItem(ids[slot]);
        if (!item)
        {
            DebugLog("Can't locate clothing item %d..", int(ids[slot]));
            continue;
        }
        // Values from the server: a frame off the sheet draws frame 0.
        const int64_t frame = int64_t(item->textureX) + int64_t(item->textureY) * kClothingSheetColumns;
        // E.g. textureX 3 and textureY 2 give frame 19; textureY 8 gives 67, off the 64 frames, so
        // 0.
        clothingFrames[slot] = frame >= 0 && frame < kClothingSheetFrames ? int32_t(frame) : 0;
    }
}
