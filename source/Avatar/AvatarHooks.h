#pragma once

// Receivers of the avatars whose parts are not built yet: tile texts, particles, sounds and the worn clothing of
// the player's items. Each writes the debug line "Not built yet: <name>" (the ones called every frame only once)
// so a run and a test see that they are reached.

#include <cstdint>
#include <string>

class NetAvatar;
struct Tile;

namespace AvatarHooks
{
// A sound at the avatar's position.
void PlaySound(NetAvatar& avatar, const std::string& file);
void ShowTileText(const Tile& tile, const std::string& text);
void EmitTileDust(const Tile& tile);
void EmitHitDust(const Tile& tile);
void SetWornClothing(const uint16_t* ids, int count);
}  // namespace AvatarHooks
