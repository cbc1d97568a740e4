#include "source/Avatar/AvatarHooks.h"

#include "source/Avatar/NetAvatar.h"
#include "source/Server/Tile.h"
#include "vantor/core/Logging.h"

namespace
{
// For the calls of every frame.
void NotBuiltYetOnce(const char* name, bool& logged)
{
    if (logged)
        return;
    logged = true;
    DebugLog("Not built yet: %s", name);
}
}  // namespace

namespace AvatarHooks
{
void PlaySound(NetAvatar& avatar, const std::string& file)
{
    DebugLog("Not built yet: PlaySound %s at %d", file.c_str(), avatar.GetNetId());
}

void ShowTileText(const Tile&, const std::string&)
{
    static bool logged = false;
    NotBuiltYetOnce("ShowTileText", logged);
}

void EmitTileDust(const Tile& tile) { DebugLog("Not built yet: EmitTileDust %d, %d", tile.x, tile.y); }
void EmitHitDust(const Tile& tile) { DebugLog("Not built yet: EmitHitDust %d, %d", tile.x, tile.y); }

void SetWornClothing(const uint16_t*, int) { DebugLog("Not built yet: SetWornClothing"); }
}  // namespace AvatarHooks
