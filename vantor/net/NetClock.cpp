#include "vantor/net/NetClock.h"

#include "vantor/core/BaseApp.h"
#include "vantor/platform/PreciseClock.h"

namespace
{
NetTickSource g_override = nullptr;
}  // namespace

uint32_t GetNetSocketTick()
{
    if (g_override)
        return g_override();
    return static_cast<uint32_t>(static_cast<uint64_t>(GetPreciseTickMs()));
}

uint32_t GetNetPollTick()
{
    if (g_override)
        return g_override();
    // The app's system tick while the app exists; it is never created from here.
    if (IsAppInstanceAlive())
    {
        if (BaseApp* app = GetLiveBaseApp())
            return app->GetTickMs(TimingSystem::System);
    }
    return static_cast<uint32_t>(static_cast<uint64_t>(GetPreciseTickMs()));
}

void SetNetClockOverride(NetTickSource source) { g_override = source; }
