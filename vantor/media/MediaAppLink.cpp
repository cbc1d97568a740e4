/*
 * Gives media code the app's pixel-snap setting, texture byte count and surface, resume and render
 * signals. Every call goes through AliveApp; with no app alive, the functions return false, the
 * unchanged rectangle or null.
 */
#include "vantor/media/MediaAppLink.h"

#include "vantor/core/BaseApp.h"
#include "vantor/platform/DrawMath.h"

namespace
{

// Only an app that is alive: surfaces are also destroyed while the app itself goes away.
BaseApp* AliveApp() { return IsAppInstanceAlive() ? GetLiveBaseApp() : nullptr; }

}  // namespace

bool MediaSnapToPixels()
{
    BaseApp* app = AliveApp();
    return app && app->GetSnapToPixels();
}

Rect MediaSnappedRect(const Rect& rect)
{
    if (!MediaSnapToPixels())
        return rect;
    // All four edges go through RoundUpCoordinate, so left/right and top/bottom are rounded the
    // same way.
    return Rect(RoundUpCoordinate(rect.left), RoundUpCoordinate(rect.top), RoundUpCoordinate(rect.right),
                RoundUpCoordinate(rect.bottom));
}

bool MediaAddTextureBytes(int32_t delta)
{
    BaseApp* app = AliveApp();
    if (!app)
        return false;
    // delta may be negative when texture memory is released.
    app->ModifyTextureBytes(delta);
    return true;
}

VoidSignal* MediaUnloadSurfacesSignal()
{
    BaseApp* app = AliveApp();
    return app ? &app->onUnloadSurfaces : nullptr;
}

VoidSignal* MediaReloadSurfacesSignal()
{
    BaseApp* app = AliveApp();
    return app ? &app->onReloadSurfaces : nullptr;
}

FunctionSignal* MediaResumeSignal()
{
    BaseApp* app = AliveApp();
    return app ? &app->onResume : nullptr;
}

FunctionSignal* MediaRenderSignal()
{
    BaseApp* app = AliveApp();
    return app ? &app->onRender : nullptr;
}
