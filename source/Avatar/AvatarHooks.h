#pragma once

// Receivers of the avatars whose parts are not built yet: the avatar's drawing and poses and the flag image. Each
// writes the debug line "Not built yet: <name>" (the ones called every frame only once) so a run and a test see
// that they are reached.

#include <cstdint>
#include <string>

class NetAvatar;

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
void LoadFlagImage(NetAvatar& avatar, const std::string& file);
}  // namespace AvatarHooks
