/*
 * Keeps short-lived particles in a fixed array of slots, where kind Free marks an empty slot. Emit
 * fills the first free slot, and Update moves and ages each live particle, returning it to a
 * default Free particle when its life runs out. Render draws the live slots from one sheet. The
 * meaning of param and extent per kind is set in Emit and read back by Update and Render.
 */
#include "source/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "source/render/SceneDrawTarget.h"
#include "source/render/WorldCamera.h"

namespace
{
constexpr float kFramePixels = 32.0f;
constexpr int32_t kSparkFrame = 10;
constexpr int32_t kSpiritFrames[2] = {11, 12};

uint32_t WhiteWithAlpha(float alpha)
{
    // Colours keep alpha in the low byte; the alpha is truncated and clamped, so 300 gives 255 and
    // -4 gives 0.
    return 0xFFFFFF00u | uint32_t(std::clamp(int32_t(alpha), 0, 255));
}

// Frame size times scale times the zoom, centred on the particle's screen point.
Rect CentredRect(const WorldCamera& camera, const Vector2& pos, float scale)
{
    const Vector2 at = camera.WorldToScreen(pos.x, pos.y);
    const Vector2 zoom = camera.GetZoom();
    const float halfW = kFramePixels * scale * zoom.x / 2;
    const float halfH = kFramePixels * scale * zoom.y / 2;
    return Rect(at.x - halfW, at.y - halfH, at.x + halfW, at.y + halfH);
}
}  // namespace

void ParticleSystem::Emit(ParticleKind kind, float x, float y, float rotation, float param)
{
    // A Free particle could not be told apart from an empty slot, so it is refused.
    if (kind == ParticleKind::Free)
        return;
    auto slot = std::find_if(m_slots.begin(), m_slots.end(),
                             [](const Particle& p) { return p.kind == ParticleKind::Free; });
    if (slot == m_slots.end())
        return;
    // Fields start from their defaults, so speed stays zero for every kind but Spirit, and Dust
    // keeps the caller's param as its size.
    Particle p;
    p.kind = kind;
    p.pos = Vector2(x, y);
    p.rotation = rotation;
    p.param = param;
    switch (kind)
    {
    case ParticleKind::Dust:
        p.life = 0.5f;
        p.frame = 0;
        break;
    case ParticleKind::Spark:
        p.life = 0.5f;
        p.extent = 0.1f;
        break;
    case ParticleKind::Spirit:
        p.life = 7.5f;
        // A spirit ignores the caller's param and starts at alpha 0.75, rising 20 units per second
        // (negative y).
        p.param = 0.75f;
        p.speed = Vector2(0, -20);
        p.extent = 0;
        break;
    default:
        break;
    }
    *slot = p;
}

void ParticleSystem::Update(float dt)
{
    // A non-finite step would turn every position and life into NaN or infinity, so the whole
    // update is skipped.
    if (!std::isfinite(dt))
        return;
    for (Particle& p : m_slots)
    {
        if (p.kind == ParticleKind::Free)
            continue;
        p.pos.x += p.speed.x * dt;
        p.pos.y += p.speed.y * dt;
        p.life -= dt;
        switch (p.kind)
        {
        case ParticleKind::Dust:
            // Dust spins 360 degrees per second, and its frame steps from 0 to 8 as life falls
            // from 0.5: at life 0.25 the frame is 8 - 4 = 4.
            p.rotation = std::fmod(p.rotation + 360 * dt, 360.0f);
            p.frame = std::clamp(8 - int32_t(p.life * 16), 0, 8);
            break;
        case ParticleKind::Spark:
            // Sparks spin backwards at 720 degrees per second; fmod keeps the sign, so negative
            // angles are wrapped back into 0..360. Their size grows by twice the expansion rate
            // per second.
            p.rotation = std::fmod(p.rotation - 720 * dt, 360.0f);
            if (p.rotation < 0)
                p.rotation += 360;
            p.extent += dt * p.param * 2;
            break;
        case ParticleKind::Spirit:
            // Alpha fades by 0.1 per second from 0.75 and reaches 0 at 7.5 seconds, just as the
            // life runs out; extent cycles through 0..0.5 as the flicker timer.
            p.param -= 0.1f * dt;
            p.extent += dt;
            if (p.extent > 0.5f)
                p.extent -= 0.5f;
            break;
        default:
            break;
        }
        // Resetting to a default particle frees the slot for Emit.
        if (p.life <= 0)
            p = Particle();
    }
}

void ParticleSystem::Render(const WorldCamera& camera, SceneDrawTarget& target, SurfaceAnim* sheet) const
{
    if (!sheet)
        return;
    for (const Particle& p : m_slots)
    {
        switch (p.kind)
        {
        case ParticleKind::Dust:
            target.DrawFrameRotated(sheet, p.frame, 0, CentredRect(camera, p.pos, p.param), 0xFFFFFFFF, p.rotation,
                                    false);
            break;
        case ParticleKind::Spark:
            // The spark's alpha is life * 510: 255 at its starting life of 0.5, falling to 0.
            target.DrawFrameRotated(sheet, kSparkFrame, 0, CentredRect(camera, p.pos, p.extent),
                                    WhiteWithAlpha(p.life * 510), p.rotation, false);
            break;
        case ParticleKind::Spirit:
            // The spirit switches between frames 11 and 12 every quarter second of its half-second
            // timer and is drawn at full frame size.
            target.DrawFrame(sheet, kSpiritFrames[p.extent > 0.25f ? 1 : 0], 0, CentredRect(camera, p.pos, 1),
                             WhiteWithAlpha(p.param * 255), false);
            break;
        default:
            break;
        }
    }
}

int32_t ParticleSystem::CountInUse() const
{
    return int32_t(std::count_if(m_slots.begin(), m_slots.end(),
                                 [](const Particle& p) { return p.kind != ParticleKind::Free; }));
}
