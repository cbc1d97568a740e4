#pragma once

// How one avatar moves and looks: a procedural pose (legs that step and stretch, arms that swing, punch, place,
// wave and dance, a mouth to match) and the drawing of its twelve layers in its skin and clothing (the avatar's
// AvatarData) through the world camera, mirrored when it faces left. Each NetAvatar embeds one.

#include <cstdint>
#include <string>
#include <vector>

#include "vantor/core/MathTypes.h"

class NetAvatar;
class SceneDrawTarget;
struct Tile;
enum class ParticleKind : int32_t;

enum class AvatarPose : uint8_t
{
    Idle = 0,
    Walk = 1,
    Air = 2,
    Hurt = 3,
    Punch = 4,
    Place = 5,
    Dead = 6,
    Wave = 7,
    Dance = 8
};

// Colour words (alpha in the low byte) the whole avatar takes in these states.
constexpr uint32_t kAvatarHurtColor = 0x8080FFFF;
constexpr uint32_t kAvatarDeadColor = 0xDCF0C8FF;
constexpr uint32_t kAvatarShadowColor = 0x00000080;
// The punching arm's image is this long; a reach to distance d stretches it by d / kPunchArmLength.
constexpr float kPunchArmLength = 48.0f;

class AvatarRenderer
{
public:
    explicit AvatarRenderer(NetAvatar& avatar);
    virtual ~AvatarRenderer();
    AvatarRenderer(const AvatarRenderer&) = delete;
    AvatarRenderer& operator=(const AvatarRenderer&) = delete;

    // The pose over dt seconds of game time, once per avatar update.
    void Update(float dt);
    // The avatar at its position plus the offset. Colour 0 draws its own colours (tinted while hurt or dead)
    // and its face; any other colour draws every part in it and no face (the shadow).
    void Draw(float offsetX, float offsetY, uint32_t color);

    // Pose starts. A punch or placement aims at the tile's centre; a punch without a tile is logged.
    void StartPunch(const Tile* tile);
    void StartPlace(const Tile* tile);
    // Not while dead.
    void StartHurt();
    void Die();
    void Respawn();
    void StartWave();
    void StartDance();
    // Wave or dance back to idle.
    void StopEmote();
    // False while hurt or dead and while a punch is still reaching.
    bool CanAct() const;

    // The size of the name tag's text, measured again only when the name or the scale changes.
    Vector2 NameTagSize(SceneDrawTarget& target, const std::string& name, float scale);
    // The tiles the reach overlay looks at, filled anew each frame into lists kept between frames.
    std::vector<Tile*>& OverlayCandidates() { return m_overlayCandidates; }
    std::vector<Tile*>& OverlayUnderAvatar() { return m_overlayUnderAvatar; }

    AvatarPose GetPose() const { return m_state; }
    // The face frame the pose shows.
    int32_t GetMouth() const { return m_mouth; }
    Vector2 GetReachScale() const { return m_reachScale; }

private:
    void UpdateIdle();
    void UpdateWalk();
    void UpdateAir();
    void UpdateHurt();
    void UpdatePunch();
    void UpdatePlace();
    void UpdateDead();
    void UpdateWave();
    void UpdateDance();
    void StartWalking();
    void StepLegs(float step);
    // Faces the target; the shoulder the reach starts from.
    Vector2 FaceTarget(const Vector2& target);
    void Emit(ParticleKind kind, const Vector2& at, float param);
    Vector2 Centre() const;

    NetAvatar& m_avatar;
    AvatarPose m_state = AvatarPose::Idle;
    int32_t m_subState = 0;
    bool m_toggle = false;
    bool m_stepPhase = false;
    int32_t m_mouth = 0;
    float m_dt = 0;
    float m_timer = 0;
    float m_poseTime = 0;
    float m_legA = 0;
    float m_legB = 0;
    float m_legATarget = 0;
    float m_legBTarget = 0;
    float m_armA = 0;
    float m_armB = 0;
    Vector2 m_reachScale{1.0f, 1.0f};
    Vector2 m_target;

    std::string m_nameTagText;
    float m_nameTagScale = 0;
    Vector2 m_nameTagSize;
    bool m_nameTagMeasured = false;
    std::vector<Tile*> m_overlayCandidates;
    std::vector<Tile*> m_overlayUnderAvatar;
};
