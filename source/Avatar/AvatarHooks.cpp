/*
 * Placeholder receivers for the avatar's drawing, poses and flag image: each writes a "Not built
 * yet" debug line with its name (the pose ones with the avatar's net id) and does nothing else,
 * while CanAct always allows acting.
 */
#include "source/Avatar/AvatarHooks.h"

#include "source/Avatar/NetAvatar.h"
#include "vantor/core/Logging.h"

namespace
{
void NotBuiltYet(const char* name, int32_t netId) { DebugLog("Not built yet: %s %d", name, netId); }

// For the calls of every frame.
void NotBuiltYetOnce(const char* name, bool& logged)
{
    // The caller's flag limits the line to the first call.
    if (logged)
        return;
    logged = true;
    DebugLog("Not built yet: %s", name);
}
}  // namespace

namespace AvatarHooks
{
bool CanAct(NetAvatar&) { return true; }

void UpdateRenderer(NetAvatar&)
{
    // A function static, shared by every avatar, so one line per run, not per avatar.
    static bool logged = false;
    NotBuiltYetOnce("UpdateRenderer", logged);
}

void StartPunchPose(NetAvatar& avatar, float, float) { NotBuiltYet("StartPunchPose", avatar.GetNetId()); }
void StartPlacePose(NetAvatar& avatar, float, float) { NotBuiltYet("StartPlacePose", avatar.GetNetId()); }
void ShowHurtPose(NetAvatar& avatar) { NotBuiltYet("ShowHurtPose", avatar.GetNetId()); }
void EnterDeadPose(NetAvatar& avatar) { NotBuiltYet("EnterDeadPose", avatar.GetNetId()); }
void LeaveDeadPose(NetAvatar& avatar) { NotBuiltYet("LeaveDeadPose", avatar.GetNetId()); }
void LeaveIdlePose(NetAvatar& avatar) { NotBuiltYet("LeaveIdlePose", avatar.GetNetId()); }
void StartDancePose(NetAvatar& avatar) { NotBuiltYet("StartDancePose", avatar.GetNetId()); }
void StartWavePose(NetAvatar& avatar) { NotBuiltYet("StartWavePose", avatar.GetNetId()); }

// Logs the file name in place of a net id.
void LoadFlagImage(NetAvatar&, const std::string& file) { DebugLog("Not built yet: LoadFlagImage %s", file.c_str()); }
}  // namespace AvatarHooks
