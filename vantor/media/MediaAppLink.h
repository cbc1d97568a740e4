#pragma once

#include <cstdint>

#include "vantor/core/MathTypes.h"
#include "vantor/core/Signals.h"

// What the media classes need from the app, in one place. Every function is safe to call while no app is
// alive (during start-up and shut-down): it then does nothing or returns null.

bool MediaSnapToPixels();
// The rectangle with every edge rounded onto the raster when the app snaps to pixels, else as it is.
Rect MediaSnappedRect(const Rect& rect);
// False when no app took the change.
bool MediaAddTextureBytes(int32_t delta);
VoidSignal* MediaUnloadSurfacesSignal();
VoidSignal* MediaReloadSurfacesSignal();
FunctionSignal* MediaResumeSignal();
// Emitted when the app starts drawing a frame.
FunctionSignal* MediaRenderSignal();
