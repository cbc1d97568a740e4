#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "vantor/platform/PlatformBackend.h"

// A platform backend for tests: a manual clock (each yield or sleep advances it), scripted events and
// failures, and a log of every call in order. While it exists it is the platform's installed backend and
// GetPreciseTickMs reads its clock.
class FakeBackend : public PlatformBackend
{
public:
    struct MessageBoxRecord
    {
        std::string text;
        std::string caption;
        MessageBoxIcon icon;
    };

    FakeBackend();
    ~FakeBackend() override;

    // --- What the tests set up ---
    double nowMs = 0;           // the manual clock read by GetPreciseTickMs
    double yieldStepMs = 0.25;  // how far one YieldCpu advances it
    size_t heapFreeBytes = 0;   // what HeapFreeBytes answers
    bool initVideoResult = true;
    bool failCreateWindow = false;
    GLSetupResult glSetupResult = GLSetupResult::Ok;
    bool failReleaseContext = false;
    bool failExtensions = false;  // the GL look-up finds nothing
    bool openUrlResult = true;
    DeleteFileResult deleteResult = DeleteFileResult::Ok;
    std::string clipboard;
    std::string executablePath = "/opt/fake/bin/program";
    std::string workingDirectory = "/fake/cwd";
    int32_t desktopWidth = 1920;
    int32_t desktopHeight = 1080;
    int32_t frameWidth = 0;  // outer size minus client size
    int32_t frameHeight = 0;
    int32_t cursorX = 10;
    int32_t cursorY = 10;
    bool cursorReadable = true;
    int32_t windowX = 0;
    int32_t windowY = 0;
    std::set<uint32_t> keysDown;  // Windows virtual-key codes
    bool altOnly = false;         // Alt held without Ctrl or AltGr
    std::deque<PlatformEvent> events;
    std::vector<bool> serialReadable;  // one entry per device serial candidate
    std::vector<uint32_t> serials;

    // --- What the tests read ---
    std::vector<std::string> log;  // every call, in order (FakePlatformApp writes here too)
    std::vector<MessageBoxRecord> messageBoxes;
    std::set<std::string> directories;  // directories that exist (CreateDir adds)
    bool windowExists = false;
    bool contextExists = false;
    int32_t clientWidth = 0;
    int32_t clientHeight = 0;
    bool fullscreenStyle = false;
    int32_t closeRequests = 0;

    // Events with the usual fields filled.
    static PlatformEvent Key(PlatformEventKind kind, uint32_t vk, uint32_t mods = 0, bool repeat = false);
    static PlatformEvent Mouse(PlatformEventKind kind, float x, float y, int32_t button = 0, uint32_t mods = 0);
    static PlatformEvent Simple(PlatformEventKind kind, float x = 0, float y = 0);
    // The log entries that start with any of the prefixes, in order.
    std::vector<std::string> LogWith(const std::vector<std::string>& prefixes) const;

    bool InitVideo() override;
    void ShutdownVideo() override;
    std::string GetExecutablePath() override;
    bool SetWorkingDirectory(const std::string& path) override;
    bool InitNetworking() override;
    void ShutdownNetworking() override;
    uint32_t TickCount() override;
    void SleepMs(uint32_t ms) override;
    void SleepMicroseconds(uint32_t microseconds) override;
    void YieldCpu() override;
    size_t HeapFreeBytes() override { return heapFreeBytes; }
    void ReturnFreeHeap() override { log.push_back("ReturnFreeHeap"); }
    void TuneHeap() override { log.push_back("TuneHeap"); }
    bool WindowExists() override;
    bool ClientSizeIs(int32_t width, int32_t height) override;
    void SetWindowStyle(bool fullscreen) override;
    bool CreateAppWindow(const std::string& title, int32_t width, int32_t height, bool fullscreen) override;
    void DestroyAppWindow() override;
    bool GLContextExists() override;
    GLSetupResult CreateGLContext() override;
    bool ReleaseGLContext() override;
    void SwapBuffers() override;
    GLProcLookup GetGLProcLookup() override;
    void ShowAppWindow() override;
    void GetDesktopSize(int32_t& width, int32_t& height) override;
    void GetWindowOuterSize(int32_t& width, int32_t& height) override;
    void SetWindowPosition(int32_t x, int32_t y) override;
    bool IsKeyDown(uint32_t virtualKey) override;
    bool IsAltOnlyDown() override;
    bool GetCursorScreenPos(int32_t& x, int32_t& y) override;
    bool GetClientRectScreen(ScreenRect& rect) override;
    bool PollEvent(PlatformEvent& event) override;
    void PostCloseRequest() override;
    void ShowMessageBox(const std::string& text, const std::string& caption, MessageBoxIcon icon) override;
    bool OpenUrl(const std::string& name) override;
    std::string ClipboardText() override;
    DeleteFileResult DeleteFile(const std::string& path) override;
    bool CreateDir(const std::string& fullPath) override;
    bool FullPath(const std::string& path, std::string& fullPath) override;
    int32_t DeviceSerialCandidateCount() override;
    bool ReadDeviceSerial(int32_t candidate, uint32_t& serial) override;
};
