#include "source/Avatar/AvatarEnvironment.h"

#include "source/Server/Tile.h"
#include "source/render/ParticleSystem.h"

namespace
{
// Dust of hits and edits: one puff, unrotated, twice the sheet's size.
constexpr float kTileDustSize = 2.0f;
}  // namespace

void AvatarEnvironment::EmitTileDust(const Tile& tile)
{
    if (tile.foreground != 0 || tile.background != 0)
        EmitHitDust(tile);
}

void AvatarEnvironment::EmitHitDust(const Tile& tile)
{
    EmitParticle(ParticleKind::Dust, float(tile.x) * kTileSize + kTileSize / 2.0f,
                 float(tile.y) * kTileSize + kTileSize / 2.0f, 0.0f, kTileDustSize);
}
