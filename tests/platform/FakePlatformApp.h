/*
 * Tests set the public fields initializeResult, snapToPixels and requests before driving the
 * platform code. Afterwards they read posts, commandLine and renderTimes next to the shared log.
 * GetTitle, RotateByOrientation and StoreProjection are fixed inline, and SnapToPixels returns the
 * snapToPixels field. Every other override records its call, as the implementation shows.
 */
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "vantor/platform/PlatformApp.h"

// A recording app for the platform tests: every call goes into a log (the fake backend's, so the two
// interleave in call order), GUI posts are kept, and the request queue is a plain deque.
class FakePlatformApp : public PlatformApp
{
public:
    // One entry per PostGUI call. withParms is true only for PostGUIWithParms, and only
    // PostGUIText fills text; unused numbers stay zero.
    struct GuiPost
    {
        MessageType type;
        float x;
        float y;
        uint32_t parm3;
        uint32_t parm4;
        bool withParms;
        std::string text;
    };

    // The log vector is shared with the fake backend and must outlive this app.
    explicit FakePlatformApp(std::vector<std::string>& log);
    ~FakePlatformApp() override;

    // alive starts false, is set by AddCommandLineArg or BeforeVideoInit, and is cleared by
    // Shutdown.
    bool alive = false;
    bool initializeResult = true;
    std::deque<PlatformRequest> requests;
    std::vector<GuiPost> posts;
    std::vector<std::string> commandLine;
    std::vector<double> renderTimes;  // the clock at each RenderFrame
    bool snapToPixels = false;

    // Fields left at their defaults are zero or false in the queued request.
    void Queue(PlatformRequestType type, float x = 0, float y = 0, bool fullscreen = false, float value = 0);

    std::string GetTitle() override { return "Quillmoor"; }
    bool IsAlive() override { return alive; }
    void AddCommandLineArg(const std::string& arg) override;
    bool BeforeVideoInit() override;
    bool Initialize() override;
    void UpdateFrame() override;
    void RenderFrame() override;
    void Suspend() override;
    void Resume() override;
    void Shutdown() override;
    void SetDefaultGLState() override;
    void ApplyScreenSize(int32_t width, int32_t height, int32_t orientation) override;
    void ReleaseAllTouches() override;
    bool PopPlatformRequest(PlatformRequest& request) override;
    void DropPlatformRequests(PlatformRequestType type) override;
    void RequestVideoMode(int32_t width, int32_t height, bool fullscreen, float aspect) override;
    void EmitUnloadSurfaces() override;
    void EmitReloadSurfaces() override;
    void EmitNativeInputChanged(bool shown) override;
    void NotifyLosingNativeFocus(Entity* entity) override;
    // SnapToPixels returns the snapToPixels field, RotateByOrientation always answers false, and
    // StoreProjection discards the matrix.
    bool SnapToPixels() override { return snapToPixels; }
    bool RotateByOrientation() override { return false; }
    void StoreProjection(const Matrix4&) override {}
    void PostGUI(MessageType type, float x, float y) override;
    void PostGUIWithParms(MessageType type, float x, float y, uint32_t parm3, uint32_t parm4) override;
    void PostGUIText(MessageType type, const std::string& text) override;

private:
    // A reference, not a copy, so entries from this app and from the backend share one ordered
    // log.
    std::vector<std::string>& m_log;
};
