#pragma once

// The application base: the one object that owns the per-program services (game timer, log console, font
// slots, image cache, the platform request queue, the entity tree's root, the touch table) and turns every
// frame into signals. The platform layer calls its virtual operations; delivered GUI and system messages
// come back to it through HandleMessage. The program's App derives from it; there is one instance, reached
// through BaseAppInstance (core/Services.h).

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "vantor/core/Console.h"
#include "vantor/core/Entity.h"
#include "vantor/core/GameTimer.h"
#include "vantor/core/MathTypes.h"
#include "vantor/core/MessageManager.h"
#include "vantor/core/MessageTypes.h"
#include "vantor/core/Signals.h"

class Message;
class QVFont;
class ResourceManager;
class WhiteBlock;

// The state of one finger (ids 0 to 11).
class TouchSlot
{
public:
    TouchSlot();

    // The claim: the entity whose component took this finger (a drag claims it with no entity).
    void MarkHandled(bool handled, Entity* handler);
    // An entity that tracks the finger without claiming it.
    void MarkFollowed(bool followed, Entity* follower);
    // lastPosition = position, then position = the argument.
    void SetPosition(const Vector2& position);
    void SetDown(bool down) { m_down = down; }
    // Position and last position back to (-1, -1).
    void ClearPositions();

    bool IsHandled() const { return m_handled; }
    bool IsFollowed() const { return m_followed; }
    bool IsDown() const { return m_down; }
    const Vector2& GetPosition() const { return m_position; }
    const Vector2& GetLastPosition() const { return m_lastPosition; }
    Entity* GetHandler() const { return m_handler; }
    Entity* GetFollower() const { return m_follower; }

private:
    bool m_handled = false;
    bool m_followed = false;
    bool m_down = false;
    Vector2 m_position;
    Vector2 m_lastPosition;
    Entity* m_handler = nullptr;
    Entity* m_follower = nullptr;
};

// A request to the platform layer, drained by the main loop. Copied by value.
struct PlatformMessage
{
    PlatformRequestType type = PlatformRequestType::None;
    int32_t parm1 = 0;
    float x = 0.0f;
    float y = 0.0f;
    float sizeX = 0.0f;
    float sizeY = 0.0f;
    float value = 0.0f;
    std::string text;
    int32_t parm2 = 0;
    int32_t fullscreen = 0;
    std::string text2;
    std::string text3;
};

class BaseApp
{
public:
    static const int32_t kTouchSlotCount = 12;

    enum MemoryState : int32_t
    {
        MemoryNormal = 0,
        MemoryLow = 1,
        StorageLow = 2,
    };

private:
    // Declared first so it goes last: keeps the live-app pointer valid while the members are destroyed.
    struct LiveRegistration
    {
        explicit LiveRegistration(BaseApp* app);
        ~LiveRegistration();
    };
    LiveRegistration m_registration;

public:
    // All carry a VariantList* (may be null) except the two surface signals.
    FunctionSignal onInput;
    FunctionSignal onInputMove;
    FunctionSignal onConnectionResult;
    FunctionSignal onUpdate;
    FunctionSignal onRender;
    FunctionSignal onBeforeSuspend;
    FunctionSignal onSuspend;
    FunctionSignal onResume;
    FunctionSignal onVector3Input;
    FunctionSignal onTrackball;
    FunctionSignal onArcadeInput;
    FunctionSignal onRawKeyboard;
    FunctionSignal onNativeKeyboardEvent;
    VoidSignal onUnloadSurfaces;
    VoidSignal onReloadSurfaces;
    FunctionSignal onReserved;
    FunctionSignal onNativeInputChanged;

    // Sets the app-alive flag and connects the log to this app's console.
    BaseApp();
    // Deletes the entity tree, then the cached images, then the command-line list; clears the alive flag.
    virtual ~BaseApp();
    BaseApp(const BaseApp&) = delete;
    BaseApp& operator=(const BaseApp&) = delete;

    // Virtual operations, in this order.
    virtual bool Initialize();
    // Clears the alive flag and deletes the app (this object).
    virtual void Shutdown();
    virtual bool BeforeVideoInit();
    virtual void RenderFrame();
    virtual void UpdateFrame();
    virtual void Suspend();
    virtual void Resume();
    // The screen-size message: sets the perspective projection, then calls "OnScreenSizeChanged" over the
    // entity tree (entry 0: the new size as a Vector2), so every screen lays itself out again. A handler
    // marks entities for deletion rather than deleting them, as the tree is walked while it runs.
    virtual void ApplyScreenSize(int32_t width, int32_t height, int32_t orientation);
    virtual void ToggleFullscreen();
    virtual void HandleMessage(Message* message);
    virtual void LowMemoryNotice();
    virtual void SetDefaultGLState();

    // The audio device is looked for at the first update after a frame was drawn, so that the search (slow on a
    // machine without sound) never holds back the window. KeepAudioOff cancels it for good (no sound at all).
    enum class AudioStart
    {
        Waiting,
        Started,
        Off,
    };
    void KeepAudioOff();
    AudioStart GetAudioStart() const { return m_audioStart; }

    // Deletes every child and component of the root entity. A derived app calls it first in its destructor,
    // so that the tree goes while the derived app's own members still exist. Safe to call more than once.
    void DestroyEntityTree();

    bool GetErrorOccurred() const;
    void SetErrorOccurred(bool value);
    bool GetShowFps() const { return m_showFps; }
    void SetShowFps(bool show) { m_showFps = show; }
    // Where the frame-rate line is drawn while it shows (empty while it does not): screens keep out of it.
    Rect GetFpsReadoutRect();
    bool IsInitialized() const { return m_initialized; }

    GameTimer& GetGameTimer() { return m_gameTimer; }
    Console& GetConsole() { return m_console; }
    // Slots 0 to 2; slot 0 draws the frame-rate line. Null for any other index.
    QVFont* GetFont(int32_t index);

    void PostPlatformMessage(const PlatformMessage& message);
    // Removes every queued record of that type, keeping the others in order.
    void DropPlatformMessages(PlatformRequestType type);
    std::deque<PlatformMessage>& GetPlatformMessages() { return m_platformMessages; }

    bool GetRotateByOrientation() const { return m_rotateByOrientation; }
    ResourceManager& GetResourceManager() { return *m_resourceManager; }
    // What boxes' fills are queued from, so they join the batch (one for the app: their quads share a run).
    WhiteBlock& GetWhiteBlock() { return *m_whiteBlock; }
    int32_t GetRawMoveMessages() const { return m_rawMoveMessages; }

    int32_t GetSoftSurfaceBytes() const { return m_softSurfaceBytes; }
    void ModifySoftSurfaceBytes(int32_t delta) { m_softSurfaceBytes += delta; }
    int32_t GetTextureBytes() const { return m_textureBytes; }
    void ModifyTextureBytes(int32_t delta) { m_textureBytes += delta; }
    int32_t GetMemoryLowState() const { return m_memoryLowState; }
    void SetMemoryLowState(int32_t state) { m_memoryLowState = state; }
    bool IsInBackground() const { return m_inBackground; }

    void AddCommandLineArg(const std::string& arg) { m_commandLine.push_back(arg); }
    std::vector<std::string> GetCommandLineArgs() const { return m_commandLine; }

    Matrix4& GetProjectionMatrix() { return m_projection; }
    void SetProjectionMatrix(const Matrix4& projection) { m_projection = projection; }

    Entity* GetEntityRoot() { return &m_root; }

    // Ids 0 to 11 give their slot; any other id gives slot 11.
    TouchSlot* GetTouchSlot(int32_t fingerId);
    // Down slots among 0 to 10 (slot 11 belongs to fake touches).
    int32_t CountActiveTouches() const;
    // Posts a TouchEnd (system clock, no delay) for every finger that is down.
    void ReleaseAllTouches();
    // A dying entity leaves the slots: a finger it claimed stays claimed, by no entity, and one it followed is
    // followed no more, so no slot names an entity that is gone.
    void ForgetTouchEntity(const Entity* entity);

    const std::string& GetVersionText() const { return m_versionText; }
    void SetVersionText(const std::string& text) { m_versionText = text; }
    bool GetSnapToPixels() const { return m_snapToPixels; }
    void SetSnapToPixels(bool snap) { m_snapToPixels = snap; }

    // Ignored when fps is negative; 0 removes the cap.
    void SetFrameRateCap(float fps);
    void RequestVideoMode(int32_t width, int32_t height, bool fullscreen, float aspectRatio);

    // Game while the game timer runs, System while it is paused.
    TimingSystem GetPreferredTiming() const;
    uint32_t GetTickMs(TimingSystem timing) const;

protected:
    // Opens the audio device, once; an app adds what needs the device (preloads).
    virtual void StartAudio();

private:
    void HandleGUIMessage(Message* message);
    void HandleSystemMessage(Message* message);
    void EmitMoveMessage(VariantList* list);
    std::string FpsReadoutText();

    bool m_showFps = false;
    bool m_initialized = false;
    GameTimer m_gameTimer;
    Console m_console;
    std::unique_ptr<QVFont> m_fonts[3];
    std::deque<PlatformMessage> m_platformMessages;
    bool m_rotateByOrientation = false;
    std::unique_ptr<ResourceManager> m_resourceManager;
    std::unique_ptr<WhiteBlock> m_whiteBlock;
    int32_t m_rawMoveMessages = 0;
    int32_t m_softSurfaceBytes = 0;
    int32_t m_textureBytes = 0;
    int32_t m_memoryLowState = MemoryNormal;
    bool m_inBackground = false;
    std::vector<std::string> m_commandLine;
    Matrix4 m_projection;
    // Before the root: a dying entity leaves the slots, so they outlive the tree.
    std::array<TouchSlot, kTouchSlotCount> m_touchSlots;
    Entity m_root;
    std::string m_versionText = "No default Version";
    bool m_snapToPixels = false;
    AudioStart m_audioStart = AudioStart::Waiting;
    bool m_frameDrawn = false;
};

// Reads the app-alive flag only; never creates the app.
bool IsAppInstanceAlive();
// The app while it is being built, alive or being destroyed; null otherwise. Never creates it.
BaseApp* GetLiveBaseApp();

// Through the app (created when none exists yet).
Entity* GetRootEntity();
ResourceManager* GetResourceManager();
uint32_t GetTickMs(TimingSystem timing);
TimingSystem GetPreferredTiming();
