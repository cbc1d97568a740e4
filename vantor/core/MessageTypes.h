#pragma once

// The numbers messages carry, defined once: the clocks and classes of queued messages, the one numbering of
// GUI, system and entity message types, the requests the app queues for the platform layer, and the results
// a connection request is answered with. BaseApp.h includes this header.

#include <cstdint>

// The two clocks of the app's GameTimer.
enum class TimingSystem : uint32_t
{
    System = 0,  // real milliseconds
    Game = 1,    // smoothed milliseconds; stands still while the game timer is paused
};

enum class MessageClass : uint32_t
{
    System = 0,
    GUI = 1,
    Entity = 2,
};

// One numbering for all classes.
enum class MessageType : uint32_t
{
    TouchStart = 0,
    TouchEnd = 1,
    TouchMove = 2,
    PointerMove = 3,
    Vector3Input = 4,
    Trackball = 5,
    CharTyped = 6,
    CopyRequest = 7,
    PasteText = 8,
    FullscreenToggle = 9,
    SetVariable = 10,
    CallFunction = 11,
    CallComponentFunctionByName = 12,
    PlaySound = 13,
    Vibrate = 14,
    AddComponent = 15,
    ConnectionResult = 17,
    PlayMusic = 18,
    PreloadSound = 20,
    RawKey = 21,
    SetSoundEnabled = 22,
    CallFunctionRecursively = 38,
    NativeKeyboardEventA = 39,
    NativeKeyboardEventB = 40,
    CallStaticFunction = 44,
    SetVersionString = 45,
    MouseWheel = 46,
};

// Requests to the platform layer (PlatformMessage::type), drained by the main loop.
enum class PlatformRequestType : int32_t
{
    None = 0,
    ShowNativeKeyboard = 1,
    HideNativeKeyboard = 2,
    RequestConnection = 3,
    CapFrameRate = 4,  // x = frames per second, 0 removes the cap
    ExitProgram = 6,
    SwitchVideoMode = 7,  // x = width, y = height, fullscreen, value = aspect ratio
    CloseAppWindow = 34,
};

// The x of a ConnectionResult message.
enum class ConnectionResult : int32_t
{
    LinkUp = 1,
    LinkNotReady = 8,
};
