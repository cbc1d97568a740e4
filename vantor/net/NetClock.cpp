/*
 * Returns the socket idle clock in milliseconds: from an installed override when one is set,
 * otherwise from the precise tick, cut to 32 bits.
 */
#include "vantor/net/NetClock.h"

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

void SetNetClockOverride(NetTickSource source) { g_override = source; }
