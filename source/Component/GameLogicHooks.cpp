#include "source/Component/GameLogicHooks.h"

#include "source/net/UpdatePacket.h"
#include "vantor/core/Entity.h"
#include "vantor/core/Logging.h"
#include "vantor/core/MathTypes.h"

namespace
{
void NotBuiltYet(const char* name) { DebugLog("Not built yet: %s", name); }

void NotBuiltYet(const char* name, const KrellUpdatePacket& record)
{
    DebugLog("Not built yet: %s (type %d)", name, int(record.packetType));
}
}  // namespace

namespace GameLogicHooks
{
void CreateWorld() { NotBuiltYet("CreateWorld"); }
void DestroyWorld() { NotBuiltYet("DestroyWorld"); }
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
bool GetCameraView(Rect&) { return false; }
World* GetCurrentWorld() { return nullptr; }

bool ReadInventory(const uint8_t*, size_t size)
{
    DebugLog("Not built yet: ReadInventory (%d bytes)", int(size));
    return true;
}
void RemoveInventoryItem(int32_t itemId, int32_t count)
{
    DebugLog("Not built yet: RemoveInventoryItem %d x %d", itemId, count);
}

void CreateGameMenu(Entity*) { NotBuiltYet("CreateGameMenu"); }
void KillGameMenu(bool keepHud) { DebugLog("Not built yet: KillGameMenu(%s)", keepHud ? "true" : "false"); }
void RebuildInventoryDisplay() { NotBuiltYet("RebuildInventoryDisplay"); }
void ShowCountNow(uint32_t gems) { DebugLog("Not built yet: ShowCountNow %u", gems); }
void SlideToolBar(bool show) { DebugLog("Not built yet: SlideToolBar(%s)", show ? "true" : "false"); }

const WorldCamera* GetWorldCamera()
{
    NotBuiltYet("GetWorldCamera");
    return nullptr;
}
bool FindNetObjectBox(int32_t netId, Rect&)
{
    DebugLog("Not built yet: FindNetObjectBox %d", netId);
    return false;
}
float GetToolBarScale()
{
    NotBuiltYet("GetToolBarScale");
    return 1.0f;
}
void RestartGemCountUp() { NotBuiltYet("RestartGemCountUp"); }
bool FindDroppedObject(uint32_t objectId, uint32_t&, int32_t&, float&, float&)
{
    DebugLog("Not built yet: FindDroppedObject %u", objectId);
    return false;
}

void CreateWorldSelectMenu(const std::string& worldList)
{
    DebugLog("Not built yet: CreateWorldSelectMenu with %s", worldList.c_str());
}
void KillWorldSelectMenu() { NotBuiltYet("KillWorldSelectMenu"); }
void EnableWorldSelectStart() { NotBuiltYet("EnableWorldSelectStart"); }
void AddScreenFade(Entity* parent, const std::string& name)
{
    DebugLog("Not built yet: AddScreenFade %s on %s", name.c_str(), parent ? parent->GetName().c_str() : "(none)");
}

void AddTouchHandlers() { NotBuiltYet("AddTouchHandlers"); }
void RemoveTouchHandler() { NotBuiltYet("RemoveTouchHandler"); }

void DecorateNetworkWarning(Entity*) { NotBuiltYet("DecorateNetworkWarning"); }
}  // namespace GameLogicHooks
