/*
 * Runs the application core: it owns the entity root, resources, three fonts, touch slots and game
 * timer, and turns manager messages into signals such as onInput and onRender. UpdateFrame starts
 * audio once a frame has been drawn, then updates the timer, messages, audio and onUpdate in that
 * order. RenderFrame emits onRender, draws the frame-rate and memory lines with font 0, then
 * switches to 2D and flushes the shared batcher. Video-mode and frame-rate requests are only
 * queued in m_platformMessages. File-level pointers register the live instance, so the free
 * accessors and the log hooks can reach it.
 */
#include "vantor/core/BaseApp.h"

#include <GL/gl.h>

#include <algorithm>
#include <cstdio>

#include "vantor/audio/AudioManager.h"
#include "vantor/core/Logging.h"
#include "vantor/core/NumberUtils.h"
#include "vantor/core/Services.h"
#include "vantor/core/TextUtils.h"
#include "vantor/media/QVFont.h"
#include "vantor/media/RenderBatcher.h"
#include "vantor/media/ResourceManager.h"
#include "vantor/media/WhiteBlock.h"
#include "vantor/platform/Ortho2D.h"
#include "vantor/platform/PlatformState.h"
#include "vantor/platform/ScreenScaling.h"

namespace
{
// The frame-rate line: font slot 0 at this place and scale.
constexpr float kFpsReadoutX = 2.0f;
// The memory warning is drawn at a fixed y of 14 below this line.
constexpr float kFpsReadoutY = 2.0f;
constexpr float kFpsReadoutScale = 0.7f;

// Set by the constructor and cleared by Shutdown and the destructor. Logging reads it through
// IsAppInstanceAlive.
bool g_appAlive = false;
// Set by LiveRegistration when the app is constructed.
BaseApp* g_liveApp = nullptr;

// Null when no app is registered, so logging works before and after the app's lifetime.
Console* LogConsoleHook() { return g_liveApp != nullptr ? &g_liveApp->GetConsole() : nullptr; }

// One list reused for every GUI message; listeners copy what they keep.
VariantList& SharedGUIList()
{
    static VariantList list;
    return list;
}

// Float to uint32 the way a key code or character travels.
uint32_t TruncateToUint32(float value) { return static_cast<uint32_t>(TruncateToInt32(value)); }

// Prefers the registered live app and falls back to BaseAppInstance().
BaseApp* AppForAccessors() { return g_liveApp != nullptr ? g_liveApp : BaseAppInstance(); }

// Names in a space-separated list such as the GL extension string.
int CountWords(const char* text)
{
    int count = 0;
    for (const char* p = text; *p != '\0'; ++p)
    {
        if (*p != ' ' && (p == text || p[-1] == ' '))
            ++count;
    }
    return count;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// TouchSlot

TouchSlot::TouchSlot() : m_position(-1.0f, -1.0f), m_lastPosition(-1.0f, -1.0f) {}

void TouchSlot::MarkHandled(bool handled, Entity* handler)
{
    m_handled = handled;
    m_handler = handler;
}

void TouchSlot::MarkFollowed(bool followed, Entity* follower)
{
    m_followed = followed;
    m_follower = follower;
}

// The previous position is kept, so the pair gives the movement since the last update.
void TouchSlot::SetPosition(const Vector2& position)
{
    m_lastPosition = m_position;
    m_position = position;
}

// -1,-1 marks a slot with no position.
void TouchSlot::ClearPositions()
{
    m_position = Vector2(-1.0f, -1.0f);
    m_lastPosition = Vector2(-1.0f, -1.0f);
}

// ---------------------------------------------------------------------------------------------------------
// BaseApp

BaseApp::LiveRegistration::LiveRegistration(BaseApp* app) { g_liveApp = app; }

// Clears the pointer only if it still names this app's registration, so an app registered later
// stays registered.
BaseApp::LiveRegistration::~LiveRegistration()
{
    if (g_liveApp != nullptr && &g_liveApp->m_registration == this)
        g_liveApp = nullptr;
}

// Registers as the live app, creates the three fonts, resets the global error flag, marks the app
// alive and installs the log hooks.
BaseApp::BaseApp() : m_registration(this), m_resourceManager(new ResourceManager()), m_whiteBlock(new WhiteBlock())
{
    for (std::unique_ptr<QVFont>& font : m_fonts)
        font.reset(new QVFont());
    // "OnDelete" reaching the root must never delete a member object.
    m_root.SetHeldByValue(true);
    ::SetErrorOccurred(false);
    g_appAlive = true;
    SetLogAppHooks(&IsAppInstanceAlive, &LogConsoleHook);
}

// Entities go before resources. The alive flag and the log hooks are dropped last.
BaseApp::~BaseApp()
{
    DestroyEntityTree();
    m_resourceManager->RemoveAllResources();
    m_commandLine.clear();
    // The members still go after this body; lines they log reach only the debugger output.
    g_appAlive = false;
    SetLogAppHooks(nullptr, nullptr);
}

void BaseApp::DestroyEntityTree()
{
    m_root.DeleteAllChildren();
    m_root.DeleteAllComponents();
}

bool BaseApp::GetErrorOccurred() const { return ::GetErrorOccurred(); }

void BaseApp::SetErrorOccurred(bool value) { ::SetErrorOccurred(value); }

QVFont* BaseApp::GetFont(int32_t index)
{
    // Only slots 0 to 2 exist; any other index gives null.
    if (index < 0 || index >= 3)
        return nullptr;
    return m_fonts[index].get();
}

// The timer is reset and the root renamed on every call. GL logging and state setup run only once;
// later calls log and return true.
bool BaseApp::Initialize()
{
    m_gameTimer.Reset();
    m_root.SetName("root");
    if (m_initialized)
    {
        DebugLog("Why are we initting more than once?");
        return true;
    }
    m_initialized = true;

    struct GLStringName
    {
        const char* label;
        GLenum name;
    };
    static const GLStringName kStrings[] = {
        {"Version", GL_VERSION}, {"Vendor", GL_VENDOR}, {"Renderer", GL_RENDERER}, {"Extensions", GL_EXTENSIONS}};
    for (const GLStringName& entry : kStrings)
    {
        // Null without a current (compatibility) context.
        const GLubyte* string = glGetString(entry.name);
        const char* text = string != nullptr ? reinterpret_cast<const char*>(string) : "(null)";
        if (entry.name != GL_EXTENSIONS)
        {
            DebugLog("GL %s = %s", entry.label, text);
            continue;
        }
        // Several kilobytes on one line: only the count unless the debug level asks for the list.
        DebugLog("GL %s: %d", entry.label, string != nullptr ? CountWords(text) : 0);
        DebugLogDetail("GL %s = %s", entry.label, text);
    }

    SetDefaultGLState();
    // Logs the depth buffer size after the default state is set.
    GLint depthBits = 0;
    glGetIntegerv(GL_DEPTH_BITS, &depthBits);
    DebugLog("GL depth buffer: %d bit", static_cast<int>(depthBits));
    return true;
}

// Keeps UpdateFrame from ever starting audio. Audio that has already started is not stopped.
void BaseApp::KeepAudioOff() { m_audioStart = AudioStart::Off; }

// Called once, from UpdateFrame. The result of Init is ignored.
void BaseApp::StartAudio() { AudioManagerInstance()->Init(); }

// The alive flag is cleared before delete, so logging during destruction already treats the app as
// gone. The object must come from new and must not be used afterward.
void BaseApp::Shutdown()
{
    g_appAlive = false;
    delete this;
}

bool BaseApp::BeforeVideoInit() { return true; }

// M and T are surface and texture bytes in MiB. A is audio memory, truncated to whole KiB first. F
// always prints 0.00. For example, 3145728 texture bytes print as T: 3.00.
std::string BaseApp::FpsReadoutText()
{
    const uint32_t audioBytes = AudioManagerInstance()->GetAudioMemoryUsed();
    const int32_t freeMemory = 0;  // no free-memory figure on this platform
    char text[256];
    std::snprintf(text, sizeof(text), "fps: %d - M: %.2f, T: %.2f A: %.2f F: %.2f",
                  static_cast<int>(m_gameTimer.GetFramesPerSecond()),
                  static_cast<double>(m_softSurfaceBytes) / 1024.0 / 1024.0,
                  static_cast<double>(m_textureBytes) / 1024.0 / 1024.0,
                  static_cast<double>(audioBytes / 1024) / 1024.0, static_cast<double>(freeMemory >> 10) / 1024.0);
    return text;
}

// Empty when the readout is hidden or font 0 cannot draw. Otherwise, it is the text's box at the
// readout origin, at least one line tall.
Rect BaseApp::GetFpsReadoutRect()
{
    QVFont* font = m_fonts[0].get();
    if (!m_showFps || !font->GetSurface().IsDrawable())
        return Rect(0, 0, 0, 0);
    const Vector2 size = font->MeasureTextSize(FpsReadoutText(), kFpsReadoutScale);
    return Rect(kFpsReadoutX, kFpsReadoutY, kFpsReadoutX + size.x,
                kFpsReadoutY + std::max(size.y, font->GetLineHeight(kFpsReadoutScale)));
}

void BaseApp::RenderFrame()
{
    // Handlers receive a zero offset.
    VariantList renderList(Variant(Vector2(0.0f, 0.0f)));
    onRender(&renderList);

    QVFont* font = m_fonts[0].get();
    const bool fontUsable = font->GetSurface().IsDrawable();
    if (m_showFps && fontUsable)
        font->DrawString(kFpsReadoutX, kFpsReadoutY, FpsReadoutText(), kFpsReadoutScale, 0xFFFFFFFF);
    // The warnings depend only on the font, not on m_showFps.
    if (fontUsable)
    {
        if (m_memoryLowState == MemoryLow)
        {
            font->DrawString(kFpsReadoutX, 14.0f, "LOW MEM!", kFpsReadoutScale, 0xFFFFFFFF);
        }
        else if (m_memoryLowState == StorageLow)
        {
            font->DrawString(kFpsReadoutX, 14.0f, "LOW STORAGE SPACE!", kFpsReadoutScale, 0xFFFFFFFF);
        }
    }

    EnterOrtho2D();
    GetSharedBatcher().Flush();
    // Lets UpdateFrame start audio only after a first frame has been drawn.
    m_frameDrawn = true;
}

void BaseApp::UpdateFrame()
{
    // Audio starts at most once: on the first update after a frame was drawn and Initialize ran.
    // Any state other than Waiting, as set by KeepAudioOff, prevents it.
    if (m_audioStart == AudioStart::Waiting && m_frameDrawn && m_initialized)
    {
        m_audioStart = AudioStart::Started;
        StartAudio();
    }
    m_gameTimer.Update();
    MessageManagerInstance()->Update();
    AudioManagerInstance()->Update();
    onUpdate(nullptr);
}

// The signals run only on the first suspend, but audio is suspended on every call. On Android,
// surfaces are unloaded before the suspend signals.
void BaseApp::Suspend()
{
    if (!m_inBackground)
    {
        m_inBackground = true;
        if (GetActivePlatformId() == PlatformId::Android)
            onUnloadSurfaces();
        onBeforeSuspend(nullptr);
        onSuspend(nullptr);
    }
    AudioManagerInstance()->Suspend();
}

// Audio resumes on every call. Surfaces reload (Android only) and onResume fires only when leaving
// the background.
void BaseApp::Resume()
{
    AudioManagerInstance()->Resume();
    if (m_inBackground)
    {
        m_inBackground = false;
        if (GetActivePlatformId() == PlatformId::Android)
            onReloadSurfaces();
        onResume(nullptr);
    }
}

void BaseApp::ApplyScreenSize(int32_t width, int32_t height, int32_t /*orientation*/)
{
    // The projection uses the scaled screen size. Children get the width and height passed in;
    // orientation is ignored.
    SetPerspectiveProjection(45.0f, GetScreenWidthF() / GetScreenHeightF(), 0.1f, 500.0f);
    VariantList list{Variant(Vector2(static_cast<float>(width), static_cast<float>(height)))};
    m_root.CallFunctionRecursively("OnScreenSizeChanged", &list);
}

// Going fullscreen saves the window's pixel size so the way back can restore it. Both directions
// only queue a video-mode request.
void BaseApp::ToggleFullscreen()
{
    PlatformState& state = GetPlatformState();
    if (IsWindowFullscreen())
    {
        RequestVideoMode(state.windowedWidthBeforeFullscreen, state.windowedHeightBeforeFullscreen, false, 0.0f);
    }
    else
    {
        state.windowedWidthBeforeFullscreen = GetWindowPixelWidth();
        state.windowedHeightBeforeFullscreen = GetWindowPixelHeight();
        int32_t width = 0;
        int32_t height = 0;
        GetDesktopPixelSize(width, height);
        RequestVideoMode(width, height, true, 0.0f);
    }
}

void BaseApp::HandleMessage(Message* message)
{
    switch (message->GetClass())
    {
    case MessageClass::GUI:
        HandleGUIMessage(message);
        break;
    case MessageClass::System:
        HandleSystemMessage(message);
        break;
    default:
        break;
    }
}

// Moves go to onInputMove when m_rawMoveMessages is nonzero; otherwise they share onInput with
// other input.
void BaseApp::EmitMoveMessage(VariantList* list)
{
    if (m_rawMoveMessages != 0)
    {
        onInputMove(list);
    }
    else
    {
        onInput(list);
    }
}

void BaseApp::HandleGUIMessage(Message* message)
{
    VariantList& list = SharedGUIList();
    // Clears what the previous message left in the shared list.
    list.Reset();

    const MessageType type = message->GetType();
    // The message type travels as a float in slot 0.
    const float typeValue = static_cast<float>(static_cast<uint32_t>(type));
    const Vector2 position(message->GetX(), message->GetY());
    // A uint32 finger id of 2^31 or more turns negative here and lands in slot 11 like any large id.
    TouchSlot* slot = GetTouchSlot(static_cast<int32_t>(message->GetParm3()));

    // Touch lists: type, position, finger, modifier bits.
    auto fillTouchList = [&]() {
        list[0].Assign(typeValue);
        list[1].Assign(position);
        list[2].Assign(message->GetParm3());
        list[3].Assign(message->GetParm4());
    };

    // The touch slot changes before the signal, so that a new touch's cleared claim is what handlers see.
    switch (type)
    {
    case MessageType::TouchStart:
        slot->SetDown(true);
        slot->SetPosition(position);
        slot->MarkHandled(false, nullptr);
        slot->MarkFollowed(false, nullptr);
        fillTouchList();
        onInput(&list);
        break;
    case MessageType::TouchEnd:
        slot->SetDown(false);
        slot->ClearPositions();
        fillTouchList();
        onInput(&list);
        break;
    case MessageType::TouchMove:
        // Moves of a finger that is not down are dropped.
        if (!slot->IsDown())
            break;
        slot->SetPosition(position);
        fillTouchList();
        EmitMoveMessage(&list);
        break;
    case MessageType::PointerMove:
        // Unlike TouchMove, this leaves the slot's position unchanged.
        if (!slot->IsDown())
            break;
        fillTouchList();
        EmitMoveMessage(&list);
        break;
    case MessageType::Vector3Input:
        list[0].Assign(typeValue);
        list[1].Assign(message->GetValue().Vector3Ref());
        onVector3Input(&list);
        break;
    case MessageType::Trackball:
        list[0].Assign(typeValue);
        list[1].Assign(message->GetValue().Vector3Ref());
        onTrackball(&list);
        break;
    case MessageType::CharTyped:
        list[0].Assign(typeValue);
        list[1].Assign(Vector2(0.0f, 0.0f));
        // The character code arrives in the X field as a float.
        list[2].Assign(TruncateToUint32(message->GetX()));
        list[3].Assign(message->GetParm4());
        onInput(&list);
        break;
    case MessageType::PasteText:
        list[0].Assign(typeValue);
        list[1].Assign(Vector2(0.0f, 0.0f));
        // The pasted value is copied as a whole Variant.
        list[2] = message->GetValue();
        onInput(&list);
        break;
    case MessageType::FullscreenToggle:
        ToggleFullscreen();
        break;
    case MessageType::ConnectionResult:
        list[0].Assign(typeValue);
        list[1].Assign(position);
        onConnectionResult(&list);
        break;
    case MessageType::RawKey:
        list[0].Assign(TruncateToUint32(message->GetX()));
        list[1].Assign(TruncateToUint32(message->GetY()));
        list[2].Assign(message->GetParm3());
        list[3].Assign(message->GetParm4());
        onRawKeyboard(&list);
        break;
    case MessageType::NativeKeyboardEventA:
    case MessageType::NativeKeyboardEventB:
        list[0].Assign(typeValue);
        onNativeKeyboardEvent(&list);
        break;
    case MessageType::SetVersionString:
        // Stored only; no signal is sent.
        m_versionText = message->GetSecondText();
        break;
    case MessageType::MouseWheel:
        // Uses the touch layout but leaves the slot untouched.
        fillTouchList();
        onInput(&list);
        break;
    default:
        // CopyRequest, types above 46 and unlisted ones.
        break;
    }
}

void BaseApp::HandleSystemMessage(Message* message)
{
    AudioManager* audio = AudioManagerInstance();
    switch (message->GetType())
    {
    case MessageType::PlaySound:
        // Plays once, as a non-looping, non-music sound from the program directory.
        audio->Play(message->GetName(), false, false, true, false);
        break;
    case MessageType::Vibrate:
        audio->Vibrate(static_cast<int32_t>(message->GetValue().GetUint32()));
        break;
    case MessageType::PlayMusic:
        // Music loops, and its extension is swapped for the platform first.
        audio->Play(SwapMusicExtensionForPlatform(message->GetName()), true, true, true, false);
        break;
    case MessageType::PreloadSound:
        // Also swaps the extension, but caches the file as a non-music sound.
        audio->CacheSound(SwapMusicExtensionForPlatform(message->GetName()), false, false, true, false);
        break;
    case MessageType::SetSoundEnabled:
        audio->EnableSounds(message->GetValue().GetUint32() != 0);
        break;
    default:
        break;
    }
}

void BaseApp::LowMemoryNotice() { DebugLog("Got memory warning"); }

// Turns on depth testing with LEQUAL, back-face culling, 2D texturing, and the vertex and
// texture-coordinate arrays. Turns off blending, alpha test, lighting, and the color and normal
// arrays. The blend function is set for later even though blending starts off.
void BaseApp::SetDefaultGLState()
{
    glMatrixMode(GL_MODELVIEW);
    glDepthMask(GL_TRUE);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_ALPHA_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_LIGHTING);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glClearColor(0.0f, 0.0f, 0.0f, 255.0f);
}

void BaseApp::PostPlatformMessage(const PlatformMessage& message) { m_platformMessages.push_back(message); }

// Removes every queued request of the given type and keeps the rest in order.
void BaseApp::DropPlatformMessages(PlatformRequestType type)
{
    for (auto it = m_platformMessages.begin(); it != m_platformMessages.end();)
    {
        if (it->type == type)
        {
            it = m_platformMessages.erase(it);
        }
        else
        {
            ++it;
        }
    }
}

TouchSlot* BaseApp::GetTouchSlot(int32_t fingerId)
{
    // Out-of-range ids, including negative ones, share the last slot.
    if (fingerId < 0 || fingerId >= kTouchSlotCount)
        fingerId = kTouchSlotCount - 1;
    return &m_touchSlots[fingerId];
}

int32_t BaseApp::CountActiveTouches() const
{
    int32_t count = 0;
    // The shared last slot is left out, so fingers folded into it are not counted.
    for (int32_t i = 0; i < kTouchSlotCount - 1; i++)
    {
        if (m_touchSlots[i].IsDown())
            count++;
    }
    return count;
}

// Posts a TouchEnd at the slot's position, with system timing, for each slot still down, the last
// slot included. The slots change only when those messages are handled.
void BaseApp::ReleaseAllTouches()
{
    for (int32_t i = 0; i < kTouchSlotCount; i++)
    {
        const TouchSlot& slot = m_touchSlots[i];
        if (!slot.IsDown())
            continue;
        DebugLog("Finger %d is down, sending fake release", i);
        MessageManagerInstance()->PostGUIWithParm(MessageType::TouchEnd, slot.GetPosition().x, slot.GetPosition().y,
                                                  static_cast<uint32_t>(i), 0, TimingSystem::System);
    }
}

void BaseApp::ForgetTouchEntity(const Entity* entity)
{
    for (TouchSlot& slot : m_touchSlots)
    {
        // A handled touch stays marked handled but loses its handler. A followed touch is released
        // entirely.
        if (slot.IsHandled() && slot.GetHandler() == entity)
            slot.MarkHandled(true, nullptr);
        if (slot.IsFollowed() && slot.GetFollower() == entity)
            slot.MarkFollowed(false, nullptr);
    }
}

void BaseApp::SetFrameRateCap(float fps)
{
    // Negative rates are ignored; zero is passed on.
    if (fps < 0.0f)
        return;
    PlatformMessage message;
    message.type = PlatformRequestType::CapFrameRate;
    message.x = fps;
    PostPlatformMessage(message);
}

void BaseApp::RequestVideoMode(int32_t width, int32_t height, bool fullscreen, float aspectRatio)
{
    PlatformMessage message;
    message.type = PlatformRequestType::SwitchVideoMode;
    message.x = static_cast<float>(width);
    message.y = static_cast<float>(height);
    // Sent as 1 or 0, with the aspect ratio in value.
    message.fullscreen = fullscreen ? 1 : 0;
    message.value = aspectRatio;
    PostPlatformMessage(message);
}

TimingSystem BaseApp::GetPreferredTiming() const
{
    // System timing while the game timer is paused, game timing otherwise.
    return m_gameTimer.IsPaused() ? TimingSystem::System : TimingSystem::Game;
}

uint32_t BaseApp::GetTickMs(TimingSystem timing) const
{
    return timing == TimingSystem::Game ? m_gameTimer.GetGameTick() : m_gameTimer.GetSystemTick();
}

// ---------------------------------------------------------------------------------------------------------
// Free accessors

bool IsAppInstanceAlive() { return g_appAlive; }

BaseApp* GetLiveBaseApp() { return g_liveApp; }

// Every accessor below needs either a registered app or BaseAppInstance().
Entity* GetRootEntity() { return AppForAccessors()->GetEntityRoot(); }

ResourceManager* GetResourceManager() { return &AppForAccessors()->GetResourceManager(); }

uint32_t GetTickMs(TimingSystem timing) { return AppForAccessors()->GetTickMs(timing); }

TimingSystem GetPreferredTiming() { return AppForAccessors()->GetPreferredTiming(); }
