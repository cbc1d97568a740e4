#pragma once

// The app the GUI fuzz targets drive, made once: its log discarded, its clock moved by hand (FuzzClockMs), a
// screen of the given size and the fuzz font in its first fontSlots slots. There is no GL context: drawing calls
// do nothing, while layout, wrapping and batching run as in the program.

#include <cstdint>
#include <vector>

#include "tests/fuzz/FuzzFont.h"
#include "vantor/core/BaseApp.h"
#include "vantor/core/Logging.h"
#include "vantor/core/Services.h"
#include "vantor/media/QVFont.h"
#include "vantor/platform/PreciseClock.h"
#include "vantor/platform/ScreenScaling.h"

inline double& FuzzClockMs()
{
    static double ms = 1000.0;
    return ms;
}

inline double FuzzClock() { return FuzzClockMs(); }

inline void DiscardFuzzLog(const char*) {}

inline BaseApp* StartFuzzApp(int32_t width, int32_t height, int32_t fontSlots)
{
    SetDebugOutputSink(&DiscardFuzzLog);
    SetPreciseClockOverride(&FuzzClock);
    BaseApp* app = BaseAppInstance();
    SetScreenSizeAndOrientation(width, height, 3);
    const std::vector<uint8_t> font = MakeFuzzFont();
    for (int32_t slot = 0; slot < fontSlots; slot++)
        app->GetFont(slot)->LoadFromMemory(font.data(), int32_t(font.size()));
    return app;
}
