/*
 * FakePlatformApp stands in for the PlatformApp and writes a line into the shared log for each
 * lifecycle, surface and focus call it receives. The constructor installs it as the platform app
 * and the destructor installs null. Requests go in through Queue or RequestVideoMode and come out
 * in first-in, first-out order through PopPlatformRequest, which logs each one. Every PostGUI
 * variant keeps a GuiPost that tests read afterwards.
 */
#include "tests/platform/FakePlatformApp.h"

#include <algorithm>

#include "vantor/platform/PlatformState.h"
#include "vantor/platform/PreciseClock.h"

// From construction on, platform code reaches this object. The log is held by reference, so it
// must outlive the app.
FakePlatformApp::FakePlatformApp(std::vector<std::string>& log) : m_log(log) { InstallPlatformApp(this); }

FakePlatformApp::~FakePlatformApp() { InstallPlatformApp(nullptr); }

void FakePlatformApp::Queue(PlatformRequestType type, float x, float y, bool fullscreen, float value)
{
    PlatformRequest request;
    request.type = type;
    request.x = x;
    request.y = y;
    request.fullscreen = fullscreen;
    request.value = value;
    requests.push_back(request);
}

void FakePlatformApp::AddCommandLineArg(const std::string& arg)
{
    alive = true;  // the first use creates the app
    m_log.push_back("AddCommandLineArg " + arg);
    commandLine.push_back(arg);
}

bool FakePlatformApp::BeforeVideoInit()
{
    // BeforeVideoInit also sets alive, so an app that received no command-line argument still
    // counts as alive.
    alive = true;
    m_log.push_back("BeforeVideoInit");
    // The platform id is fixed at 0 and the window at 1024x768, so tests start from a known size.
    OverridePlatformId(0);
    SetWindowPixelSize(1024, 768);
    return true;
}

bool FakePlatformApp::Initialize()
{
    m_log.push_back("Initialize");
    // Tests set initializeResult to false to make start-up fail at Initialize.
    return initializeResult;
}

void FakePlatformApp::UpdateFrame() { m_log.push_back("UpdateFrame"); }

void FakePlatformApp::RenderFrame()
{
    m_log.push_back("RenderFrame");
    // Each render stores the precise clock, so tests can check the spacing between frames.
    renderTimes.push_back(GetPreciseTickMs());
}

void FakePlatformApp::Suspend() { m_log.push_back("Suspend"); }

void FakePlatformApp::Resume() { m_log.push_back("Resume"); }

void FakePlatformApp::Shutdown()
{
    m_log.push_back("Shutdown");
    // Once Shutdown clears alive, IsAlive reports false.
    alive = false;
}

void FakePlatformApp::SetDefaultGLState() { m_log.push_back("SetDefaultGLState"); }

void FakePlatformApp::ApplyScreenSize(int32_t width, int32_t height, int32_t orientation)
{
    m_log.push_back("ApplyScreenSize " + std::to_string(width) + "x" + std::to_string(height) + " " +
                    std::to_string(orientation));
}

void FakePlatformApp::ReleaseAllTouches() { m_log.push_back("ReleaseAllTouches"); }

bool FakePlatformApp::PopPlatformRequest(PlatformRequest& request)
{
    // On an empty queue this returns false and leaves the request untouched. The log line carries
    // the integer value of the type.
    if (requests.empty())
        return false;
    request = requests.front();
    requests.pop_front();
    m_log.push_back("Request " + std::to_string(static_cast<int32_t>(request.type)));
    return true;
}

void FakePlatformApp::DropPlatformRequests(PlatformRequestType type)
{
    // Erase-remove drops every request of one type and keeps the rest in order. Nothing is logged
    // for it.
    requests.erase(
        std::remove_if(requests.begin(), requests.end(), [type](const PlatformRequest& r) { return r.type == type; }),
        requests.end());
}

void FakePlatformApp::RequestVideoMode(int32_t width, int32_t height, bool fullscreen, float aspect)
{
    // Width and height travel as floats in x and y, and the aspect travels in value.
    Queue(PlatformRequestType::SwitchVideoMode, static_cast<float>(width), static_cast<float>(height), fullscreen,
          aspect);
}

void FakePlatformApp::EmitUnloadSurfaces() { m_log.push_back("onUnloadSurfaces"); }

void FakePlatformApp::EmitReloadSurfaces() { m_log.push_back("onReloadSurfaces"); }

void FakePlatformApp::EmitNativeInputChanged(bool shown)
{
    m_log.push_back(std::string("onNativeInputChanged ") + (shown ? "1" : "0"));
}

void FakePlatformApp::NotifyLosingNativeFocus(Entity*) { m_log.push_back("OnLosingNativeGUIFocus"); }

void FakePlatformApp::PostGUI(MessageType type, float x, float y)
{
    m_log.push_back("PostGUI " + std::to_string(static_cast<uint32_t>(type)));
    // PostGUI, PostGUIWithParms and PostGUIText all log the same "PostGUI n" line, so only
    // withParms and text in posts tell them apart.
    posts.push_back(GuiPost{type, x, y, 0, 0, false, std::string()});
}

void FakePlatformApp::PostGUIWithParms(MessageType type, float x, float y, uint32_t parm3, uint32_t parm4)
{
    m_log.push_back("PostGUI " + std::to_string(static_cast<uint32_t>(type)));
    posts.push_back(GuiPost{type, x, y, parm3, parm4, true, std::string()});
}

void FakePlatformApp::PostGUIText(MessageType type, const std::string& text)
{
    m_log.push_back("PostGUI " + std::to_string(static_cast<uint32_t>(type)));
    posts.push_back(GuiPost{type, 0, 0, 0, 0, false, text});
}
