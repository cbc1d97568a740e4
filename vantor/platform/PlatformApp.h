#pragma once

#include <cstdint>
#include <string>

class Entity;
class Matrix4;

// The fields of a queued platform request that the main loop acts on.
struct PlatformRequest
{
    int32_t type = 0;
    float x = 0;
    float y = 0;
    float value = 0;
    bool fullscreen = false;
};

// Platform request types the main loop handles.
enum PlatformRequestType : int32_t
{
    RequestShowNativeKeyboard = 1,
    RequestHideNativeKeyboard = 2,
    RequestConnection = 3,
    RequestCapFrameRate = 4,
    RequestExitProgram = 6,
    RequestSwitchVideoMode = 7,
    RequestCloseAppWindow = 34
};

// GUI message types the platform layer posts.
enum PlatformGuiMessage : int32_t
{
    GuiTouchStart = 0,
    GuiTouchEnd = 1,
    GuiTouchMove = 2,
    GuiPointerMove = 3,
    GuiCharTyped = 6,
    GuiCopyRequest = 7,
    GuiPasteText = 8,
    GuiFullscreenToggle = 9,
    GuiConnectionResult = 17,
    GuiRawKey = 21,
    GuiMouseWheel = 46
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
    virtual void DropPlatformRequests(int32_t type) = 0;
    virtual void RequestVideoMode(int32_t width, int32_t height, bool fullscreen, float aspect) = 0;

    virtual void EmitUnloadSurfaces() = 0;
    virtual void EmitReloadSurfaces() = 0;
    virtual void EmitNativeInputChanged(bool shown) = 0;
    // Calls the entity's "OnLosingNativeGUIFocus" (when it has one) with a null list.
    virtual void NotifyLosingNativeFocus(Entity* entity) = 0;

    virtual bool SnapToPixels() = 0;
    virtual bool RotateByOrientation() = 0;
    virtual void StoreProjection(const Matrix4& projection) = 0;

    virtual void PostGUI(int32_t type, float x, float y) = 0;
    virtual void PostGUIWithParms(int32_t type, float x, float y, uint32_t parm3, uint32_t parm4) = 0;
    virtual void PostGUIText(int32_t type, const std::string& text) = 0;
};

// The app the platform functions use. Until one is installed, the program's app (BaseAppInstance) serves.
void InstallPlatformApp(PlatformApp* app);
PlatformApp& GetPlatformApp();
