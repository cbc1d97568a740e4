#pragma once

// Receivers of the avatars whose parts are not built yet: the avatar's drawing and poses, tile texts, particles,
// sounds, the flag image and the worn clothing of the player's items. Each writes the debug line
// "Not built yet: <name>" (the ones called every frame only once) so a run and a test see that they are reached.

#include <cstdint>
#include <string>

class NetAvatar;
struct Tile;

namespace AvatarHooks
{
// The renderer allows acting: not hurt or dead, not early in a punch. True until poses exist.
bool CanAct(NetAvatar& avatar);
void UpdateRenderer(NetAvatar& avatar);
void StartPunchPose(NetAvatar& avatar, float targetX, float targetY);
void StartPlacePose(NetAvatar& avatar, float targetX, float targetY);
void ShowHurtPose(NetAvatar& avatar);
void EnterDeadPose(NetAvatar& avatar);
void LeaveDeadPose(NetAvatar& avatar);
void LeaveIdlePose(NetAvatar& avatar);
void StartDancePose(NetAvatar& avatar);
void StartWavePose(NetAvatar& avatar);
// A sound at the avatar's position.
void PlaySound(NetAvatar& avatar, const std::string& file);
void ShowTileText(const Tile& tile, const std::string& text);
void EmitTileDust(const Tile& tile);
void EmitHitDust(const Tile& tile);
void LoadFlagImage(NetAvatar& avatar, const std::string& file);
void SetWornClothing(const uint16_t* ids, int count);
}  // namespace AvatarHooks
