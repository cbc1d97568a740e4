#pragma once

#include <array>
#include <cstdint>

#include "vantor/core/MathTypes.h"

class SceneDrawTarget;
class SurfaceAnim;
class WorldCamera;

constexpr const char* kParticleSheet = "game/particles.qvtex";
constexpr int32_t kParticleSlots = 256;

enum class ParticleKind : int32_t
{
    Free = 0,
    Dust = 1,
    Spark = 2,
    Spirit = 3
};

struct Particle
{
    ParticleKind kind = ParticleKind::Free;
    Vector2 pos;
    Vector2 speed;
    float rotation = 0;  // degrees
    float param = 0;     // dust: size; spark: expansion rate; spirit: alpha
    float extent = 0;    // spark: size; spirit: flicker timer
    float life = 0;      // seconds
    int32_t frame = 0;
};

// Short-lived world sprites in a fixed set of slots: dust from hits and placements, sparks from burns, the
// rising spirit of a dead avatar. Frames are columns of one row of 32-pixel frames.
class ParticleSystem
{
public:
    // Takes the first free slot; when all are in use nothing happens.
    void Emit(ParticleKind kind, float x, float y, float rotation, float param);
    // dt in seconds.
    void Update(float dt);
    // Each particle centred on its world point through the camera.
    void Render(const WorldCamera& camera, SceneDrawTarget& target, SurfaceAnim* sheet) const;

    const std::array<Particle, kParticleSlots>& GetSlots() const { return m_slots; }
    int32_t CountInUse() const;

private:
    std::array<Particle, kParticleSlots> m_slots;
};
