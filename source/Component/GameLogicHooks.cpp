/*
 * Gives every game logic receiver a body that only writes a debug line naming itself and changes
 * no state. Some lines also carry the packet type, net id, sizes or text the receiver was given.
 * The two helpers share the message prefix, and receivers with more arguments format their own
 * line. Callers still get fixed results: both byte readers report success without reading their
 * data, and the camera reports no view.
 */
#include "source/Component/GameLogicHooks.h"

#include "source/net/UpdatePacket.h"
#include "vantor/core/Entity.h"
#include "vantor/core/Logging.h"
#include "vantor/core/MathTypes.h"

namespace
{
// Used by receivers whose arguments are not worth logging.
void NotBuiltYet(const char* name) { DebugLog("Not built yet: %s", name); }

// The packet type is cast to int so that %d prints it as a number whatever its declared type.
void NotBuiltYet(const char* name, const KrellUpdatePacket& record)
{
    DebugLog("Not built yet: %s (type %d)", name, int(record.packetType));
}
}  // namespace

namespace GameLogicHooks
{
void CreateWorld() { NotBuiltYet("CreateWorld"); }
void DestroyWorld() { NotBuiltYet("DestroyWorld"); }
// The bytes are never read; only their size is logged, and true is returned, so callers go on as
// if the world loaded.
bool LoadWorld(const uint8_t*, size_t size)
{
    DebugLog("Not built yet: LoadWorld (%d bytes)", int(size));
    return true;
}
void ApplyTileEdit(const KrellUpdatePacket& record) { NotBuiltYet("ApplyTileEdit", record); }
void RefreshTile(const KrellUpdatePacket& record) { NotBuiltYet("RefreshTile", record); }
void RefreshTileList(const KrellUpdatePacket& record) { NotBuiltYet("RefreshTileList", record); }
void ApplyTileHit(const KrellUpdatePacket& record) { NotBuiltYet("ApplyTileHit", record); }
void ApplyTreeUpdate(const KrellUpdatePacket& record) { NotBuiltYet("ApplyTreeUpdate", record); }
void ApplyDroppedObjectChange(const KrellUpdatePacket& record) { NotBuiltYet("ApplyDroppedObjectChange", record); }
void ApplyLockArea(const KrellUpdatePacket& record) { NotBuiltYet("ApplyLockArea", record); }
// Leaves the rect untouched and returns false, so every caller takes its no-view path.
bool GetCameraView(Rect&) { return false; }

void DeliverStatePacket(const KrellUpdatePacket& record) { NotBuiltYet("DeliverStatePacket", record); }
// The delay is ignored and nothing is posted; only the id and function name are logged.
void PostToNetObject(int32_t netId, const std::string& function, uint32_t)
{
    DebugLog("Not built yet: PostToNetObject %d %s", netId, function.c_str());
}
void CreateAvatar(int32_t netId, bool local, const std::string& name, float width, float height, float x, float y)
{
    DebugLog("Not built yet: CreateAvatar %d %s \"%s\" size %g x %g at %g, %g", netId, local ? "local" : "remote",
             name.c_str(), width, height, x, y);
}
void DeleteNetObject(int32_t netId) { DebugLog("Not built yet: DeleteNetObject %d", netId); }
void AddPendingFlags(int32_t netId, uint32_t flags)
{
    DebugLog("Not built yet: AddPendingFlags %d 0x%x", netId, flags);
}
void DeleteAllNetObjects() { NotBuiltYet("DeleteAllNetObjects"); }
void SetFaceFromText(int32_t netId, const std::string&) { DebugLog("Not built yet: SetFaceFromText %d", netId); }

// Like LoadWorld, logs only the size and returns true whatever the data holds.
bool ReadInventory(const uint8_t*, size_t size)
{
    DebugLog("Not built yet: ReadInventory (%d bytes)", int(size));
    return true;
}
void RemoveInventoryItem(int32_t itemId, int32_t count)
{
    DebugLog("Not built yet: RemoveInventoryItem %d x %d", itemId, count);
}


void AddBubble(int32_t netId, const std::string& text, uint32_t kind, bool replace)
{
    // The trailing %s is empty unless replace is set, so only replacing bubbles are marked in the
    // log.
    DebugLog("Not built yet: AddBubble %d \"%s\" kind %u%s", netId, text.c_str(), kind, replace ? " replace" : "");
}
void RemoveAllBubbles() { NotBuiltYet("RemoveAllBubbles"); }

void CreateWorldSelectMenu(const std::string& worldList)
{
    DebugLog("Not built yet: CreateWorldSelectMenu with %s", worldList.c_str());
}
void KillWorldSelectMenu() { NotBuiltYet("KillWorldSelectMenu"); }
void EnableWorldSelectStart() { NotBuiltYet("EnableWorldSelectStart"); }
void AddScreenFade(Entity* parent, const std::string& name)
{
    // A null parent logs as "(none)" instead of being dereferenced.
    DebugLog("Not built yet: AddScreenFade %s on %s", name.c_str(), parent ? parent->GetName().c_str() : "(none)");
}
void CreateGenericDialog(Entity* parent, const std::string&)
{
    DebugLog("Not built yet: CreateGenericDialog under %s", parent ? parent->GetName().c_str() : "(none)");
}

void ReleaseArcadeDirections() { NotBuiltYet("ReleaseArcadeDirections"); }
void AddTouchHandlers() { NotBuiltYet("AddTouchHandlers"); }
void RemoveTouchHandler() { NotBuiltYet("RemoveTouchHandler"); }

void DecorateNetworkWarning(Entity*) { NotBuiltYet("DecorateNetworkWarning"); }
}  // namespace GameLogicHooks
