#pragma once

#include <cstdint>
#include <string>

#include "vantor/core/MessageTypes.h"

class Entity;
class Matrix4;

// The fields of a queued platform request that the main loop acts on.
struct PlatformRequest
{
    PlatformRequestType type = PlatformRequestType::None;
    float x = 0;
    float y = 0;
    float value = 0;
    bool fullscreen = false;
};

// What the platform layer needs from the application: its lifecycle calls, its platform request queue, its
// signals and flags, and posting GUI messages (no delay, system clock). The program uses the app through
// BaseAppInstance; tests install a recording fake.
class PlatformApp
{
public:
    virtual ~PlatformApp() = default;

    // The window title.
    virtual std::string GetTitle() = 0;
    // Reads the alive flag only; never creates the app.
    virtual bool IsAlive() = 0;
    // The first call creates the app.
    virtual void AddCommandLineArg(const std::string& arg) = 0;
    virtual bool BeforeVideoInit() = 0;
    virtual bool Initialize() = 0;
    virtual void UpdateFrame() = 0;
    virtual void RenderFrame() = 0;
    virtual void Suspend() = 0;
    virtual void Resume() = 0;
    virtual void Shutdown() = 0;
    virtual void SetDefaultGLState() = 0;
    virtual void ApplyScreenSize(int32_t width, int32_t height, int32_t orientation) = 0;
    virtual void ReleaseAllTouches() = 0;

    // Takes the front record of the request queue; false when it is empty.
    virtual bool PopPlatformRequest(PlatformRequest& request) = 0;
    virtual void DropPlatformRequests(PlatformRequestType type) = 0;
    virtual void RequestVideoMode(int32_t width, int32_t height, bool fullscreen, float aspect) = 0;

    virtual void EmitUnloadSurfaces() = 0;
    virtual void EmitReloadSurfaces() = 0;
    virtual void EmitNativeInputChanged(bool shown) = 0;
    // Calls the entity's "OnLosingNativeGUIFocus" (when it has one) with a null list.
    virtual void NotifyLosingNativeFocus(Entity* entity) = 0;

    virtual bool SnapToPixels() = 0;
    virtual bool RotateByOrientation() = 0;
    virtual void StoreProjection(const Matrix4& projection) = 0;

    virtual void PostGUI(MessageType type, float x, float y) = 0;
    virtual void PostGUIWithParms(MessageType type, float x, float y, uint32_t parm3, uint32_t parm4) = 0;
    virtual void PostGUIText(MessageType type, const std::string& text) = 0;
};

// The app the platform functions use. Until one is installed, the program's app (BaseAppInstance) serves.
void InstallPlatformApp(PlatformApp* app);
PlatformApp& GetPlatformApp();
