#pragma once

// The game logic: the component on the entity "GameLogic" (the root's first child). It services the server
// connection every frame, handles the server's control texts and update packets, runs the functions the server
// calls by name, sends the client's tile, item and pick-up requests, zooms the camera and keeps the gem count
// and the account state.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "source/Server/PlayerItems.h"
#include "source/net/ConnectionListener.h"
#include "vantor/core/EntityComponent.h"
#include "vantor/core/Signals.h"
#include "vantor/core/Variant.h"

class EffectManager;
struct KrellUpdatePacket;
class GameAvatarEnvironment;
class NetAvatar;
class NetObjectManager;
class TextManager;
class GameWorld;
class Rect;
class WorldCamera;
class VariantList;

// The zoom range of ZoomCamera.
constexpr float kMinDesktopZoom = 0.16f;
constexpr float kMaxZoom = 8.8f;
// "OnZoomCamera" with this zoom means DefaultZoom.
constexpr float kServerDefaultZoom = 10000.0f;
// A zoom that is not instant eases over this long; every eased zoom starts this much later.
constexpr uint32_t kZoomCameraEaseMs = 400;
constexpr uint32_t kZoomStartDelayMs = 1;
// No lag warning this long after a world load; a round-trip above this many ms shows it.
constexpr uint32_t kLagWarningQuietMs = 6500;
constexpr uint32_t kLagWarningRoundTripMs = 300;
constexpr int32_t kDefaultActiveItem = 18;
constexpr int32_t kGemItemId = 112;
// The component's function that runs the calls of CallForAttempt; the server cannot call it.
constexpr const char* kAttemptCallFunction = "OnAttemptCallDue";

// The volume of a sound at (x, y) for a camera view in world pixels: 1 at the view centre, falling with the
// horizontal distance over w / 2 + 192 and the vertical distance over h + 192. Below 0 means no sound.
float PositionedSoundVolume(const Rect& view, float x, float y);

class GameLogicComponent : public EntityComponent, public ConnectionListener
{
public:
    GameLogicComponent();
    ~GameLogicComponent() override;

    // Fired by a world touch that lands on a net object: [0] Int32 net id, [1] Uint32 finger. A receiver (the
    // player picker) takes the touch; without one it goes on to the tile.
    Signal<VariantList*> onNetObjectTapped;

    // Connects the parent's "OnUpdate", "OnRender" and "OnPinchMod" and registers the server's functions.
    void OnAttach(Entity* parent) override;

    // What the connection reports (retries go through CallForAttempt).
    void OnConnectTimedOut(uint32_t retryMs) override;
    void OnConnectionLost(uint32_t retryMs) override;
    void OnControlText(const std::string& text) override { HandleTextMessage(text); }
    void OnUpdatePacket(const KrellUpdatePacket& packet) override { HandleUpdatePacket(packet); }
    void FillLogonDetails(LogonDetails& details) override;
    int32_t GetDeviceIdOverride() override;

    // Control texts (kind 3) from the server.
    void HandleTextMessage(const std::string& text);
    // Update packets (kind 4) from the server.
    void HandleUpdatePacket(const KrellUpdatePacket& record);
    // Slides the tool bar on or off screen.
    void SlideToolBar(bool show);

    void ResetWorld(bool keepHud);
    void NewWorld(bool hadWorld);
    bool HasWorld() const { return m_hasWorld; }
    // The world the player is in and its renderer; null outside a world.
    GameWorld* GetWorld() { return m_world.get(); }

    void ZoomCamera(float delta, bool instant);
    float DefaultZoom() const;
    float GetZoom();
    // Plays a file (through the cache) at world pixels (x, y), louder nearer the view centre. A name that is
    // not a safe relative path is logged and not played.
    void PlayPositionedSound(float x, float y, const std::string& file);
    void SetNetworkWarning(bool show);
    void AddTouchHandlers();
    void RemoveTouchHandler();

    // The client's update packets, sent reliably. A tile edit needs the local avatar, whose facing it carries.
    void SendTileEdit(int32_t tileX, int32_t tileY, int32_t itemId, bool facingLeft);
    void SendTileUse(int32_t tileX, int32_t tileY);
    void SendItemActivate(int32_t itemId);
    // Once per object: collectTime 0 means not asked yet; it is set to now.
    void CollectObject(uint32_t objectId, float x, float y, uint32_t& collectTime);
    void SendSkinColor();

    void SetActiveItem(int32_t id) { m_activeItem = id; }
    int32_t GetActiveItem() const { return m_activeItem; }
    PlayerItems& GetPlayerItems() { return m_playerItems; }
    // The item id of tool bar quick slot 0 to 3 (0 = empty).
    int32_t GetQuickSlotItem(int32_t index) const { return m_playerItems.GetQuickSlot(index); }
    bool HasAccount() const { return m_hasAccount; }
    uint32_t GetGems() const { return m_gems; }
    bool IsLagWarningShown() const { return m_lagWarningShown; }
    // The net id of the local avatar; -1 without one.
    int32_t GetLocalAvatarNetId() const { return m_localNetId; }
    // Net id of each avatar the server spawned and did not remove (the net objects take this over).
    bool HasSpawned(int32_t netId) const;
    NetObjectManager& GetNetObjects() { return *m_netObjects; }
    // The local player's avatar; null without one.
    NetAvatar* GetLocalAvatar();

    // The world renderer's camera; null without a world.
    const WorldCamera* GetWorldCamera() const;
    // A net object's collision box in world pixels; false when there is none.
    bool FindNetObjectBox(int32_t netId, Rect& box);

    // Speech bubbles and the flying pick-ups.
    TextManager& GetTextManager() { return *m_textManager; }
    EffectManager& GetEffectManager() { return *m_effectManager; }

private:
    void OnUpdate(VariantList* list);
    void OnRender(VariantList* list);
    void OnPinchMod(VariantList* list);
    // A new window size: the zoom is what entering the world at that size gives, unless it was set by value.
    void OnScreenSizeChanged(VariantList* list);
    void UpdateLagWarning();
    void RunTalkTest();

    void HandleRemoteCall(const KrellUpdatePacket& record);
    void HandleWorldData(const KrellUpdatePacket& record);
    void HandleTileEdit(const KrellUpdatePacket& record);
    void HandleDroppedObjectChange(const KrellUpdatePacket& record);
    void HandleInventory(const KrellUpdatePacket& record);
    void HandleInventoryRemove(const KrellUpdatePacket& record);
    // The inventory side of a tile edit: the local player's placed item is used up.
    void UsePlacedItem(const KrellUpdatePacket& record);
    // The inventory side of a dropped object's removal: a pick-up by this or another player.
    void ApplyPickup(const KrellUpdatePacket& record);

    // Calls one of this component's functions after delayMs (preferred clock) for the current connection
    // attempt, with up to four arguments; when the attempt has ended by then, the call is dropped.
    void CallForAttempt(uint32_t delayMs, const std::string& name, const VariantList& arguments);
    // A call of CallForAttempt come due: [0] the attempt, [1] the function, [2] on its arguments.
    void OnAttemptCallDue(VariantList* list);

    // Functions the server calls by name (net id -1).
    void OnReconnect(VariantList* list);
    void OnSpawn(VariantList* list);
    void OnRemove(VariantList* list);
    void OnRequestWorldSelectMenu(VariantList* list);
    void OnConsoleMessage(VariantList* list);
    void OnTalkBubble(VariantList* list);
    void OnDialogRequest(VariantList* list);
    void OnZoomCamera(VariantList* list);
    void OnFailedToEnterWorld(VariantList* list);
    void SetHasQuillID(VariantList* list);
    void OnInitialLogonAccepted(VariantList* list);
    void OnSetBux(VariantList* list);

    // At once, or from the current zoom over durationMs, starting a millisecond later.
    void SetZoom(float zoom);
    void CreateAvatar(int32_t netId, int32_t userId, bool local, const std::string& name, const std::string& country,
                      float width, float height, float x, float y);
    NetAvatar* GetAvatar(int32_t netId);
    void DeleteNetObject(int32_t netId);
    void EaseZoom(float zoom, uint32_t durationMs, Variant::Interpolation easing);
    // Where the zoom is going: the end of an eased zoom still running, else the zoom now.
    float ZoomTarget();
    // Within the player's zoom range: 0.16 (half the default zoom off the desktop) to 8.8.
    float ClampZoom(float zoom) const;

    bool m_hasWorld = false;
    std::unique_ptr<NetObjectManager> m_netObjects;
    std::unique_ptr<GameAvatarEnvironment> m_avatarEnvironment;
    std::unique_ptr<GameWorld> m_world;
    int32_t m_localNetId = -1;
    std::vector<int32_t> m_spawned;
    int32_t m_activeItem = kDefaultActiveItem;
    PlayerItems m_playerItems;
    bool m_hasAccount = false;
    uint32_t m_gems = 0;
    bool m_lagWarningShown = false;
    uint32_t m_warningQuietUntil = 0;
    // The default zoom the world's zoom was set from (and the player's zoom since is relative to); a zoom set by
    // value (the server's, or a door's) is kept when the window changes size.
    float m_zoomDefault = 0.0f;
    bool m_zoomSetByValue = false;
    std::unique_ptr<TextManager> m_textManager;
    std::unique_ptr<EffectManager> m_effectManager;
};
