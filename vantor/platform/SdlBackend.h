#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "vantor/platform/PlatformBackend.h"

struct SDL_Window;
union SDL_Event;

// The real backend: SDL2 window with an OpenGL 1.x compatibility context (Mesa), SDL events turned into
// platform events with Windows virtual-key codes, and POSIX files and directories.
class SdlBackend : public PlatformBackend
{
public:
    // Message boxes block until someone clicks them; headless runs and tests switch them off with the
    // environment variable VANTOR_NO_MESSAGE_BOX (their lines are in the log all the same). SDL shows a box from
    // a copy of the process made with fork, which is safe only while the process runs no other thread: a box
    // asked for while the GL driver's threads run waits until ShutdownVideo has ended them. The device serial is
    // read from the first of serialFiles that holds one.
    SdlBackend();
    SdlBackend(const std::string& firstSerialFile, const std::string& secondSerialFile);
    ~SdlBackend() override;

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
    size_t HeapFreeBytes() override;
    void ReturnFreeHeap() override;
    void TuneHeap() override;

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

private:
    bool TranslateEvent(const SDL_Event& in, PlatformEvent& out);

    struct WaitingMessageBox
    {
        std::string text;
        std::string caption;
        MessageBoxIcon icon;
    };

    SDL_Window* m_window = nullptr;
    void* m_context = nullptr;
    bool m_videoInitialised = false;
    bool m_messageBoxesShown = true;
    uint32_t m_closeEventType = 0;
    std::string m_serialFiles[2];
    // The modifiers of the last key press: the text it types arrives in a separate event after it.
    uint32_t m_lastKeyMods = 0;
    bool m_lastKeyAltGr = false;
    std::vector<WaitingMessageBox> m_waitingBoxes;
};
