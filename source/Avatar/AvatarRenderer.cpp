/*
 * Moves one avatar's procedural pose and draws it. Update clamps dt and runs one routine per
 * AvatarPose; each routine steers leg offsets, arm angles, the mouth frame and the reach scale,
 * and may switch the pose itself (leaving the ground gives Air, landing or stopping gives Idle).
 * The Start methods switch the pose from outside and reset the timers the new pose reads. Draw
 * then reads those same fields and paints the layers back to front through a Painter, which holds
 * the world camera and draw target and mirrors every frame when the avatar faces left. Particles
 * go out through the avatar's environment.
 */
#include "source/Avatar/AvatarRenderer.h"

#include <algorithm>
#include <cmath>

#include "source/Avatar/AvatarEnvironment.h"
#include "source/Avatar/AvatarRenderEnvironment.h"
#include "source/Avatar/NetAvatar.h"
#include "source/Server/Tile.h"
#include "source/render/ParticleSystem.h"
#include "source/render/SceneDrawTarget.h"
#include "source/render/WorldCamera.h"
#include "vantor/core/Logging.h"
#include "vantor/core/NumberUtils.h"
#include "vantor/media/SurfaceAnim.h"
#include "vantor/platform/DrawMath.h"

namespace
{
constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr float kPi = 3.14159265f;
// Clothing sheets are 8 x 8 frames; a frame number f is column f mod 8, row f / 8.
constexpr int32_t kSheetColumns = 8;
// 64 frames, so valid frame numbers are 0..63.
constexpr int32_t kSheetFrames = kSheetColumns * kSheetColumns;
// Emoticon faces follow the pose mouths on the face sheet.
constexpr int32_t kEmoticonFaceBase = 7;

// Offsets from the bottom-centre of the avatar's rectangle, in world units.
constexpr float kShoulderRise = 14.0f;
constexpr float kHairRise = 16.0f;
constexpr float kLegTop = 4.0f;
constexpr float kBackShoulderX = 8.0f;
constexpr float kFrontShoulderX = 7.0f;
constexpr float kLegStripWidth = 8.0f;

// Mouth values are frame numbers on the face sheet, drawn by Draw when no emoticon face is set.
constexpr int32_t kMouthIdle = 0;
constexpr int32_t kMouthRising = 1;
constexpr int32_t kMouthFalling = 2;
constexpr int32_t kMouthHurt = 3;
constexpr int32_t kMouthPunch = 4;
constexpr int32_t kMouthDead = 5;
constexpr int32_t kMouthEmote = 8;

// A punch reaches its full length in 0.2 s, its width growing to 1.5 times the image over that
// time.
constexpr float kReachSeconds = 0.2f;
constexpr float kReachWidth = 1.5f;
// The arm retracts to this scale, both sides at rates keeping the ratio of the two.
constexpr float kRetractX = 0.3f;
// The y step is the x step times kRetractY / kRetractX, about 0.694.
constexpr float kRetractY = 0.20833f;
constexpr float kRetractRate = 100.0f;
constexpr float kPlaceSeconds = 0.5f;
constexpr float kPlaceScatter = 16.0f;
// Particles come every 0.05 s of accumulated time; with the 0.2 s backlog cap below, placement
// emits at most 4 dust puffs in one frame.
constexpr float kParticleInterval = 0.05f;
// At most this much elapsed time is made up with placement dust in one frame.
constexpr float kMaxParticleBacklog = 0.2f;
constexpr float kWaveSeconds = 2.0f;
constexpr float kDanceStepSeconds = 1.0f;
// Either speed component above 10 ends a dance.
constexpr float kDanceStopSpeed = 10.0f;
// An arm within 1 degree of its target counts as arrived.
constexpr float kArrivedDegrees = 1.0f;

// Legs: lifted -2, stretched 1, a leg strip scale of leg + 2.
constexpr float kLegLifted = -2.0f;
// Leg values are offsets in world units added to the foot's y, so lifted raises the foot 2 units;
// the strip scale is leg + 2, so a lifted leg has scale 0 and its strip is skipped, and a
// stretched one has scale 3.
constexpr float kLegStretched = 1.0f;
constexpr float kLegStripBase = 2.0f;

// An angle brought into (-180, 180].
float Normalized(float degrees)
{
    // fmod keeps the sign of its input, so the result lies in (-360, 360) before the fold: 270
    // gives -90, -190 gives 170, 540 gives 180.
    float a = std::fmod(degrees, 360.0f);
    if (a > 180.0f)
        a -= 360.0f;
    else if (a <= -180.0f)
        a += 360.0f;
    return a;
}

// The short way round: AngleBetween(350, 10) is |Normalized(340)| = 20.
float AngleBetween(float a, float b) { return std::fabs(Normalized(a - b)); }

// The angle in degrees an arm hanging straight down must turn to point from one point to another.
float PointingAngle(const Vector2& from, const Vector2& to)
{
    // atan2 measures from +x; with y growing downward, a target straight below gives 90, so
    // subtracting 90 makes 0 mean hanging down. A target to the right gives -90; one straight
    // above gives -180, folded to 180.
    float angle = std::atan2(to.y - from.y, to.x - from.x) * 180.0f / kPi - 90.0f;
    if (angle <= -180.0f)
        angle += 360.0f;
    return angle;
}

float Distance(const Vector2& a, const Vector2& b) { return std::hypot(b.x - a.x, b.y - a.y); }

// A frame number of an 8 x 8 sheet; one outside the sheet is frame 0.
int32_t SheetFrame(int32_t frame) { return frame >= 0 && frame < kSheetFrames ? frame : 0; }

// Frames through the camera, anchored at world points, all mirrored left to right or none.
class Painter
{
public:
    // Holds references, so a Painter must not outlive the camera or target it was built from; Draw
    // keeps it local.
    Painter(const WorldCamera& camera, SceneDrawTarget& target, bool mirrored)
        : m_camera(camera), m_target(target), m_mirrored(mirrored)
    {}

    // A null sheet draws nothing. The alignment offset is subtracted so the anchor lands on the
    // named point of the frame.
    void Sprite(SurfaceAnim* sheet, int32_t frameX, int32_t frameY, float x, float y, float scaleX, float scaleY,
                Alignment alignment, uint32_t color)
    {
        if (!sheet)
            return;
        const Vector2 anchor = m_camera.WorldToScreen(x, y);
        const Vector2 size = Size(sheet, scaleX, scaleY);
        m_target.DrawFrame(sheet, frameX, frameY, Rect(anchor - ComputeAlignmentOffset(size, alignment), size), color,
                           m_mirrored);
    }

    // Frame f of an 8 x 8 sheet anchored bottom-centre.
    void Cell(SurfaceAnim* sheet, int32_t frame, float x, float y, uint32_t color)
    {
        // Frame 13 is column 5, row 1; an out-of-range frame draws frame 0.
        frame = SheetFrame(frame);
        Sprite(sheet, frame % kSheetColumns, frame / kSheetColumns, x, y, 1, 1, Alignment::BottomCenter, color);
    }

    // Anchored top-centre at the pivot and turned about it: the same rectangle turned about its centre.
    void Limb(SurfaceAnim* sheet, int32_t frameX, int32_t frameY, float x, float y, float scaleX, float scaleY,
              float degrees, uint32_t color)
    {
        if (!sheet)
            return;
        // The unturned arm hangs down from the pivot. Turned, its centre is the pivot plus half
        // its length along (-sin, cos): at 0 that is straight below, matching the plain rectangle;
        // at -90 it lies to the right of the pivot.
        const Vector2 pivot = m_camera.WorldToScreen(x, y);
        const Vector2 size = Size(sheet, scaleX, scaleY);
        // Multiples of 360, including -360 (fmod gives -0, which compares equal), take the plain
        // path.
        if (std::fmod(degrees, 360.0f) == 0.0f)
        {
            m_target.DrawFrame(sheet, frameX, frameY,
                               Rect(pivot.x - size.x / 2, pivot.y, pivot.x + size.x / 2, pivot.y + size.y), color,
                               m_mirrored);
            return;
        }
        const float radians = degrees * kPi / 180.0f;
        const Vector2 centre(pivot.x - std::sin(radians) * size.y / 2, pivot.y + std::cos(radians) * size.y / 2);
        m_target.DrawFrameRotated(
            sheet, frameX, frameY,
            Rect(centre.x - size.x / 2, centre.y - size.y / 2, centre.x + size.x / 2, centre.y + size.y / 2), color,
            degrees, m_mirrored);
    }

private:
    // Frame size times the scale times the camera zoom, in screen units.
    Vector2 Size(SurfaceAnim* sheet, float scaleX, float scaleY) const
    {
        const Vector2 zoom = m_camera.GetZoom();
        return Vector2(sheet->GetFrameWidth() * scaleX * zoom.x, sheet->GetFrameHeight() * scaleY * zoom.y);
    }

    const WorldCamera& m_camera;
    SceneDrawTarget& m_target;
    bool m_mirrored;
};
}  // namespace

AvatarRenderer::AvatarRenderer(NetAvatar& avatar) : m_avatar(avatar) {}

AvatarRenderer::~AvatarRenderer() = default;

Vector2 AvatarRenderer::Centre() const
{
    const Rect rect = m_avatar.GetRect();
    return Vector2((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
}

void AvatarRenderer::Emit(ParticleKind kind, const Vector2& at, float param)
{
    m_avatar.GetEnvironment().EmitParticle(kind, at.x, at.y, 0, param);
}

Vector2 AvatarRenderer::NameTagSize(SceneDrawTarget& target, const std::string& name, float scale)
{
    // The first call always measures because m_nameTagMeasured starts false.
    if (!m_nameTagMeasured || scale != m_nameTagScale || name != m_nameTagText)
    {
        // Wide enough that a name is never wrapped.
        constexpr float kUnwrappedWidth = 100000.0f;
        m_nameTagSize = target.MeasureWrappedText(name, kUnwrappedWidth, kUnwrappedWidth, scale);
        m_nameTagText = name;
        m_nameTagScale = scale;
        m_nameTagMeasured = true;
    }
    return m_nameTagSize;
}

// ---- Pose starts ----

void AvatarRenderer::StartPunch(const Tile* tile)
{
    // A punch without a tile leaves the current pose as it was.
    if (!tile)
    {
        DebugLog("a punch was sent with no tile!");
        return;
    }
    m_state = AvatarPose::Punch;
    m_timer = 0;
    m_poseTime = 0;
    // Sub-state 0 is the reach, 1 the retraction; CanAct reads it.
    m_subState = 0;
    m_target = tile->GetPosition() + Vector2(kTileSize / 2.0f, kTileSize / 2.0f);
}

void AvatarRenderer::StartPlace(const Tile* tile)
{
    // Unlike a punch, a missing tile is ignored without a log.
    if (!tile)
        return;
    m_state = AvatarPose::Place;
    // m_timer here accumulates time for placement dust.
    m_timer = 0;
    m_poseTime = 0;
    m_target = tile->GetPosition() + Vector2(kTileSize / 2.0f, kTileSize / 2.0f);
}

void AvatarRenderer::StartHurt()
{
    // Once dead, only the other Start methods or Respawn change the pose.
    if (m_state == AvatarPose::Dead)
        return;
    m_state = AvatarPose::Hurt;
    m_timer = 0;
    m_poseTime = 0;
}

void AvatarRenderer::Die()
{
    // Repeated deaths emit the spirit only once.
    if (m_state == AvatarPose::Dead)
        return;
    m_state = AvatarPose::Dead;
    Emit(ParticleKind::Spirit, Centre(), 0);
}

void AvatarRenderer::Respawn()
{
    // Respawn returns to Idle with arms and legs at rest from any pose.
    m_state = AvatarPose::Idle;
    m_armA = m_armB = 0;
    m_legA = m_legB = 0;
    m_legATarget = m_legBTarget = 0;
}

void AvatarRenderer::StartWave()
{
    m_state = AvatarPose::Wave;
    // Sub-state 0 swings the hand toward 225 first.
    m_subState = 0;
    m_timer = 0;
    m_legATarget = m_legBTarget = 0;
}

void AvatarRenderer::StartDance()
{
    m_state = AvatarPose::Dance;
    // The dance starts at a random one of its four steps, legs opposite.
    m_subState = RandomBelow(4);
    m_legATarget = kLegStretched;
    m_legBTarget = kLegLifted;
    m_toggle = false;
    m_timer = 0;
}

void AvatarRenderer::StopEmote()
{
    if (m_state == AvatarPose::Wave || m_state == AvatarPose::Dance)
        m_state = AvatarPose::Idle;
}

bool AvatarRenderer::CanAct() const
{
    if (m_state == AvatarPose::Hurt || m_state == AvatarPose::Dead)
        return false;
    // Once a punch retracts, the avatar may act again before it ends.
    return !(m_state == AvatarPose::Punch && m_subState == 0);
}

// ---- Animation ----

void AvatarRenderer::Update(float dt)
{
    // Negative dt counts as no time.
    m_dt = std::max(dt, 0.0f);
    // Outside punch and place, the reach scale is reset so a leftover stretch never carries into a
    // later reach.
    if (m_state != AvatarPose::Punch && m_state != AvatarPose::Place)
        m_reachScale = Vector2(1, 1);
    switch (m_state)
    {
    case AvatarPose::Idle:
        UpdateIdle();
        break;
    case AvatarPose::Walk:
        UpdateWalk();
        break;
    case AvatarPose::Air:
        UpdateAir();
        break;
    case AvatarPose::Hurt:
        UpdateHurt();
        break;
    case AvatarPose::Punch:
        UpdatePunch();
        break;
    case AvatarPose::Place:
        UpdatePlace();
        break;
    case AvatarPose::Dead:
        UpdateDead();
        break;
    case AvatarPose::Wave:
        UpdateWave();
        break;
    case AvatarPose::Dance:
        UpdateDance();
        break;
    }
}

void AvatarRenderer::StepLegs(float step)
{
    StepTowardTarget(&m_legA, m_legATarget, step);
    StepTowardTarget(&m_legB, m_legBTarget, step);
}

void AvatarRenderer::StartWalking()
{
    m_state = AvatarPose::Walk;
    (m_stepPhase ? m_legATarget : m_legBTarget) = kLegLifted;
    (m_stepPhase ? m_legBTarget : m_legATarget) = 0;
    // Flipped each time walking starts, so the first lifted leg alternates.
    m_stepPhase = !m_stepPhase;
}

void AvatarRenderer::UpdateIdle()
{
    if (!m_avatar.IsOnGround())
    {
        m_state = AvatarPose::Air;
        return;
    }
    if (m_avatar.GetSpeed().x != 0)
    {
        StartWalking();
        return;
    }
    m_legATarget = m_legBTarget = 0;
    // Legs move 20 units per second toward rest.
    StepLegs(m_dt * 20);
    m_mouth = kMouthIdle;
    // Arms far out swing back fast, then settle slowly.
    const bool far = std::fabs(Normalized(m_armA)) > 20 || std::fabs(Normalized(m_armB)) > 20;
    // The threshold is 20 degrees; 900 versus 100 degrees per second.
    const float step = m_dt * (far ? 900.0f : 100.0f);
    TurnAngleToward(m_armA, 0, step);
    TurnAngleToward(m_armB, 0, step);
}

void AvatarRenderer::UpdateWalk()
{
    if (!m_avatar.IsOnGround())
    {
        m_state = AvatarPose::Air;
        return;
    }
    const float speed = std::fabs(m_avatar.GetSpeed().x);
    if (speed == 0)
    {
        m_state = AvatarPose::Idle;
        return;
    }
    // At full walk speed the legs move 20 units per second, so a lift from 0 to -2 takes 0.1 s;
    // half speed takes twice as long.
    StepLegs(speed * m_dt * 20 / NetAvatar::kMaxWalkSpeed);
    // The lifted leg comes down as the other lifts.
    if (m_legATarget == kLegLifted && m_legA <= kLegLifted)
    {
        m_legATarget = 0;
        m_legBTarget = kLegLifted;
    }
    else if (m_legBTarget == kLegLifted && m_legB <= kLegLifted)
    {
        m_legBTarget = 0;
        m_legATarget = kLegLifted;
    }
    // Arms follow the legs: a leg at rest gives 20 degrees, a lifted one -20.
    TurnAngleToward(m_armA, (m_legA + 1) * 20, m_dt * 900);
    TurnAngleToward(m_armB, (m_legB + 1) * 20, m_dt * 900);
}

void AvatarRenderer::UpdateAir()
{
    // Landing ends the pose (nothing else would).
    if (m_avatar.IsOnGround())
    {
        m_state = AvatarPose::Idle;
        return;
    }
    StepLegs(m_dt * 30);
    // y grows downward, so negative speed is rising.
    if (m_avatar.GetSpeed().y < 0)
    {
        m_mouth = kMouthRising;
        m_legATarget = m_legBTarget = kLegStretched;
        TurnAngleToward(m_armA, -160, m_dt * 900);
        TurnAngleToward(m_armB, -160, m_dt * 900);
    }
    else
    {
        m_mouth = kMouthFalling;
        m_legATarget = m_legBTarget = kLegLifted;
        TurnAngleToward(m_armA, -30, m_dt * 200);
        TurnAngleToward(m_armB, -30, m_dt * 200);
    }
}

void AvatarRenderer::UpdateHurt()
{
    m_mouth = kMouthHurt;
    // Arms step linearly here, not by the shortest turn.
    StepTowardTarget(&m_armA, -180, m_dt * 600);
    StepTowardTarget(&m_armB, -180, m_dt * 600);
    m_legATarget = m_legBTarget = kLegStretched;
    m_timer += m_dt;
    // dt 0.12 from a timer of 0 gives two sparks and leaves 0.02 for the next frame.
    while (m_timer >= kParticleInterval)
    {
        m_timer -= kParticleInterval;
        Emit(ParticleKind::Spark, Centre(), 1);
    }
    // Hurt ends on ground contact; on the ground already, it lasts one frame.
    if (m_avatar.IsOnGround())
        m_state = AvatarPose::Idle;
}

Vector2 AvatarRenderer::FaceTarget(const Vector2& target)
{
    const Rect rect = m_avatar.GetRect();
    const float centreX = (rect.left + rect.right) / 2;
    const bool left = target.x < centreX;
    m_avatar.SetFacingLeft(left);
    // The shoulder is kShoulderRise above the floored bottom and kFrontShoulderX from the floored
    // centre: to the left when facing right, to the right when facing left.
    return Vector2(std::floor(centreX) - kFrontShoulderX + (left ? 2 * kFrontShoulderX : 0),
                   std::floor(rect.bottom) - kShoulderRise);
}

void AvatarRenderer::UpdatePunch()
{
    const Vector2 shoulder = FaceTarget(m_target);
    // The arm is re-aimed every frame, so it tracks the target as the avatar moves.
    m_armA = PointingAngle(shoulder, m_target);
    m_legATarget = m_legBTarget = 0;
    StepLegs(m_dt * 100);
    TurnAngleToward(m_armB, 20, m_dt * 100);
    m_poseTime += m_dt;
    m_mouth = kMouthPunch;
    if (m_subState == 0)
    {
        const float reach = std::min(m_poseTime / kReachSeconds, 1.0f);
        // The length scale brings the arm's tip to the target by the end: a target 96 units away
        // at 0.1 s gives (0.75, 1.0), at 0.2 s (1.5, 2.0).
        m_reachScale = Vector2(reach * kReachWidth, reach * Distance(shoulder, m_target) / kPunchArmLength);
        if (m_poseTime >= kReachSeconds)
            m_subState = 1;
        // During the reach nothing below runs, so the arm does not turn back yet.
        return;
    }
    const float step = m_dt * kRetractRate;
    StepTowardTarget(&m_reachScale.x, kRetractX, step);
    StepTowardTarget(&m_reachScale.y, kRetractY, step * (kRetractY / kRetractX));
    TurnAngleToward(m_armA, 0, m_dt * 100);
    // The pose ends only when both scales are down to the retracted size.
    if (m_reachScale.x <= kRetractX && m_reachScale.y <= kRetractY)
        m_state = AvatarPose::Idle;
}

void AvatarRenderer::UpdatePlace()
{
    const Vector2 shoulder = FaceTarget(m_target);
    // The aim jitters up to 16 units each way every frame, so the arm and dust flicker about the
    // tile centre.
    const Vector2 aim(m_target.x + RandomFloatBetween(-kPlaceScatter, kPlaceScatter),
                      m_target.y + RandomFloatBetween(-kPlaceScatter, kPlaceScatter));
    m_armA = PointingAngle(shoulder, aim);
    m_armB = RandomFloatBetween(0, 360);
    // A target above the shoulder gives the rising mouth.
    m_mouth = shoulder.y > m_target.y ? kMouthRising : kMouthFalling;
    m_reachScale = Vector2(1, Distance(shoulder, aim) / kPunchArmLength);
    m_legATarget = RandomFloatBetween(kLegLifted, kLegStretched);
    m_legBTarget = RandomFloatBetween(kLegLifted, kLegStretched);
    StepLegs(m_dt * 100);
    // Capping the timer first limits a long frame to 4 puffs.
    m_timer = std::min(m_timer + m_dt, kMaxParticleBacklog);
    while (m_timer >= kParticleInterval)
    {
        m_timer -= kParticleInterval;
        Emit(ParticleKind::Dust, aim, 1);
    }
    m_poseTime += m_dt;
    if (m_poseTime >= kPlaceSeconds)
        m_state = AvatarPose::Idle;
}

void AvatarRenderer::UpdateDead()
{
    m_mouth = kMouthDead;
    // Arms spin 720 degrees per second in opposite directions; fmod keeps them within (-360, 360).
    m_armA = std::fmod(m_armA + 720 * m_dt, 360.0f);
    m_armB = std::fmod(m_armB - 720 * m_dt, 360.0f);
    m_legATarget = m_legBTarget = 0;
}

void AvatarRenderer::UpdateWave()
{
    m_timer += m_dt;
    if (m_timer >= kWaveSeconds)
    {
        m_state = AvatarPose::Idle;
        return;
    }
    m_mouth = kMouthEmote;
    TurnAngleToward(m_armA, 0, m_dt * 180);
    // The hand swings between 225 and 135 degrees.
    const float swingTarget = m_subState == 0 ? 225.0f : 135.0f;
    TurnAngleToward(m_armB, swingTarget, m_dt * 360);
    if (AngleBetween(m_armB, swingTarget) < kArrivedDegrees)
        m_subState = 1 - m_subState;
}

void AvatarRenderer::UpdateDance()
{
    const Vector2 speed = m_avatar.GetSpeed();
    if (std::fabs(speed.x) > kDanceStopSpeed || std::fabs(speed.y) > kDanceStopSpeed)
    {
        m_state = AvatarPose::Walk;
        return;
    }
    m_mouth = kMouthEmote;
    m_timer += m_dt;
    // Each full second advances the step; steps 2 and 3 face left.
    while (m_timer >= kDanceStepSeconds)
    {
        m_timer -= kDanceStepSeconds;
        m_subState = (m_subState + 1) % 4;
    }
    m_avatar.SetFacingLeft(m_subState >= 2);
    float target = 0;
    if (m_subState == 0 || m_subState == 2)
        target = m_toggle ? 225.0f : 135.0f;
    else
        target = m_toggle ? 315.0f : 45.0f;
    const float away = AngleBetween(m_armA, target);
    // A target more than 90 but under 180 degrees away is turned toward at 2000 degrees per
    // second, otherwise 720.
    const float step = m_dt * (away > 90 && away < 180 ? 2000.0f : 720.0f);
    TurnAngleToward(m_armA, target, step);
    // The other arm mirrors: target 135 gives it 225.
    TurnAngleToward(m_armB, 360 - target, step);
    if (AngleBetween(m_armA, target) < kArrivedDegrees)
    {
        m_toggle = !m_toggle;
        // Each arrival swaps the legs between lifted and stretched; a leg at rest becomes lifted.
        m_legATarget = m_legATarget == kLegLifted ? kLegStretched : kLegLifted;
        m_legBTarget = m_legBTarget == kLegLifted ? kLegStretched : kLegLifted;
    }
    StepLegs(m_dt * 30);
}

// ---- Drawing ----

void AvatarRenderer::Draw(float offsetX, float offsetY, uint32_t color)
{
    AvatarRenderEnvironment* env = m_avatar.GetEnvironment().GetRenderEnvironment();
    const WorldCamera* camera = env ? env->GetCamera() : nullptr;
    // Without a render environment or a camera nothing is drawn.
    if (!camera)
        return;
    const AvatarSheets& sheets = env->GetSheets();
    const bool facingLeft = m_avatar.IsFacingLeft();
    // 0 or 1, multiplying side offsets so each part swaps sides when facing left.
    const float left = facingLeft ? 1.0f : 0.0f;
    Painter paint(*camera, env->GetTarget(), facingLeft);

    // The dancer bobs.
    if (m_state == AvatarPose::Dance)
        offsetY -= std::fabs(m_legATarget);
    const AvatarData& data = m_avatar.GetData();
    uint32_t skin = data.skinColor;
    uint32_t clothes = kWhite;
    // A non-zero colour overrides skin and clothes alike.
    if (color != 0)
        skin = clothes = color;
    else if (m_state == AvatarPose::Hurt)
        skin = clothes = kAvatarHurtColor;
    else if (m_state == AvatarPose::Dead)
        skin = clothes = kAvatarDeadColor;

    const Rect rect = m_avatar.GetRect();
    // Floored so every layer shares whole-unit anchors.
    const float cx = std::floor((rect.left + rect.right) / 2) + offsetX;
    const float by = std::floor(rect.bottom) + offsetY;
    const float shoulderY = by - kShoulderRise;
    const int32_t* frames = data.clothingFrames;
    auto clothing = [&](AvatarData::Slot slot, SurfaceAnim* sheet, float y) {
        if (data.IsWorn(slot))
            paint.Cell(sheet, frames[slot], cx, y, clothes);
    };

    // Back arm: the stretching one while punching or placing.
    const float backX = cx + kBackShoulderX - 2 * kBackShoulderX * left;
    // The punch arm's angle already points at the world target and is used as is; the others are
    // negated when facing left.
    if (m_state == AvatarPose::Punch || m_state == AvatarPose::Place)
        paint.Limb(sheets.punchArm, 0, 0, backX, shoulderY, m_reachScale.x, m_reachScale.y, m_armA, skin);
    else
        paint.Limb(sheets.arm, 0, 0, backX, shoulderY, 1, 1, facingLeft ? -m_armA : m_armA, skin);

    // Frame 0 bare, 1 shirt, 2 pants, 3 both.
    const int32_t body = (data.IsWorn(AvatarData::Shirt) ? 1 : 0) + (data.IsWorn(AvatarData::Pants) ? 2 : 0);
    paint.Sprite(sheets.body, body, 0, cx, by, 1, 1, Alignment::BottomCenter, skin);

    const float stretchB = m_legB + kLegStripBase;
    const float stretchA = m_legA + kLegStripBase;
    // Leg strips start 4 units above the bottom, one each side of centre, swapping sides when
    // facing left.
    if (stretchB > 0)
        paint.Sprite(sheets.extraLeg, 0, 0, cx - kLegStripWidth + kLegStripWidth * left, by - kLegTop, 1, stretchB,
                     Alignment::TopLeft, skin);
    if (stretchA > 0)
        paint.Sprite(sheets.extraLeg, 1, 0, cx - kLegStripWidth * left, by - kLegTop, 1, stretchA, Alignment::TopLeft,
                     skin);

    clothing(AvatarData::Shirt, sheets.shirt, by);

    if (color == 0)
    {
        const int32_t face = m_avatar.GetFace();
        const bool pained = m_state == AvatarPose::Hurt || m_state == AvatarPose::Dead;
        // Emoticon faces replace the mouth except while hurt or dead: face 2 draws frame 9.
        paint.Cell(sheets.face, face != 0 && !pained ? face + kEmoticonFaceBase : m_mouth, cx, by, clothes);
    }

    clothing(AvatarData::FaceItem, sheets.faceItem, by);
    clothing(AvatarData::Hair, sheets.hair, by - kHairRise);

    // Bare feet take the skin colour. Each feet item has two rows: back foot, front foot.
    int32_t feet = frames[AvatarData::Feet];
    // Each feet item takes two rows, so rows 2r and 2r+1 must fit in 8: frames 0..31 pass, 25
    // gives column 1, rows 6 and 7, and 32 falls back to 0.
    if (feet < 0 || (feet / kSheetColumns) * 2 + 1 >= kSheetColumns)
        feet = 0;
    const uint32_t feetColor = data.IsWorn(AvatarData::Feet) ? clothes : skin;
    const int32_t feetColumn = feet % kSheetColumns;
    const int32_t feetRow = (feet / kSheetColumns) * 2;
    // Each foot follows its leg: lifted, it rises 2 units.
    paint.Sprite(sheets.feet, feetColumn, feetRow, cx, std::floor(by + m_legB), 1, 1, Alignment::BottomCenter,
                 feetColor);
    paint.Sprite(sheets.feet, feetColumn, feetRow + 1, cx, std::floor(by + m_legA), 1, 1, Alignment::BottomCenter,
                 feetColor);

    // Pants come after the feet so they cover the feet's tops.
    clothing(AvatarData::Pants, sheets.pants, by);

    const float frontX = cx - kFrontShoulderX + 2 * kFrontShoulderX * left;
    const float frontAngle = facingLeft ? -m_armB : m_armB;
    paint.Limb(sheets.arm, 0, 0, frontX, shoulderY, 1, 1, frontAngle, skin);
    if (data.IsWorn(AvatarData::HandItem))
    {
        const int32_t hand = SheetFrame(frames[AvatarData::HandItem]);
        // The hand item turns with the front arm about the same shoulder.
        paint.Limb(sheets.handItem, hand % kSheetColumns, hand / kSheetColumns, frontX, shoulderY, 1, 1, frontAngle,
                   clothes);
    }
}
