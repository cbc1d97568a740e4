#pragma once

// What avatars draw with and emit particles into: the world's camera, a draw target, the program's images, the
// system clock, the graphic detail, the screen, and from the game logic the active item and the world touch's
// reach hint. The game's own is GameAvatarRenderEnvironment; tests record.

#include <cstdint>
#include <string>

#include "vantor/core/MathTypes.h"

class SceneDrawTarget;
class SurfaceAnim;
class WorldCamera;

constexpr const char* kAvatarBodySheet = "game/player_head.qvtex";
constexpr const char* kAvatarHairSheet = "game/player_hair.qvtex";
constexpr const char* kAvatarArmImage = "game/player_arm.qvtex";
constexpr const char* kAvatarPunchArmImage = "game/player_puncharm.qvtex";
constexpr const char* kAvatarShirtSheet = "game/player_shirt.qvtex";
constexpr const char* kAvatarPantsSheet = "game/player_pants.qvtex";
constexpr const char* kAvatarFaceSheet = "game/player_face.qvtex";
constexpr const char* kAvatarFaceItemSheet = "game/player_faceitem.qvtex";
constexpr const char* kAvatarFeetSheet = "game/player_feet.qvtex";
constexpr const char* kAvatarHandItemSheet = "game/player_handitem.qvtex";
constexpr const char* kAvatarExtraLegSheet = "game/player_extraleg.qvtex";
constexpr const char* kReachOverlaySheet = "game/tile_grid_overlay.qvtex";
constexpr const char* kFlagFolder = "interface/flags/";

// The images every avatar shares, cut into their frames; a missing one is null and is not drawn.
struct AvatarSheets
{
    SurfaceAnim* body = nullptr;
    SurfaceAnim* hair = nullptr;
    SurfaceAnim* arm = nullptr;
    SurfaceAnim* punchArm = nullptr;
    SurfaceAnim* shirt = nullptr;
    SurfaceAnim* pants = nullptr;
    SurfaceAnim* face = nullptr;
    SurfaceAnim* faceItem = nullptr;
    SurfaceAnim* feet = nullptr;
    SurfaceAnim* handItem = nullptr;
    SurfaceAnim* extraLeg = nullptr;
    SurfaceAnim* reachOverlay = nullptr;
};

class AvatarRenderEnvironment
{
public:
    virtual ~AvatarRenderEnvironment() = default;

    // Null while there is no world renderer; then nothing is drawn.
    virtual const WorldCamera* GetCamera() = 0;
    virtual SceneDrawTarget& GetTarget() = 0;
    // An image of the program's files with nearest filtering; null when it cannot be loaded.
    virtual SurfaceAnim* LoadImage(const std::string& name) = 0;
    virtual uint32_t GetSystemMs() = 0;
    // The save variable "graphic_detail", 0..1.
    virtual float GetGraphicDetail() = 0;
    virtual Vector2 GetScreenSize() = 0;
    // Font slot 0's scale for name tags.
    virtual float GetNameTagScale() = 0;
    // The local player's active item id; 0 when none is selected.
    virtual int32_t GetActiveItem() = 0;
    // This frame's world touch landed near the avatar but on a tile out of its reach.
    virtual bool IsTouchInReach() = 0;

    // Loaded on first use, once.
    const AvatarSheets& GetSheets();

private:
    AvatarSheets m_sheets;
    bool m_sheetsLoaded = false;
};
