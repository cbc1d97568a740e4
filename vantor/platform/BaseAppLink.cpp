/*
 * Adapts the program's BaseApp instance and MessageManager to the PlatformApp interface that the
 * platform layer calls. One BaseAppLink, held in the function-local static that GetBaseAppLink
 * returns, forwards each call. Most frame, lifecycle, query and request calls first fetch
 * GetLiveBaseApp. When it gives null they do nothing or return false, so the shell can keep
 * calling them once the app is gone. Requests flow the other way: the app queues PlatformMessages,
 * and PopPlatformRequest copies them one at a time into the platform's PlatformRequest form.
 */
#include "vantor/core/BaseApp.h"
#include "vantor/core/Entity.h"
#include "vantor/core/MessageManager.h"
#include "vantor/core/Services.h"
#include "vantor/core/Variant.h"
#include "vantor/core/VariantDB.h"
#include "vantor/platform/PlatformApp.h"

// The platform layer's view of the program's app (BaseAppInstance) and message manager.
namespace
{
class BaseAppLink : public PlatformApp
{
public:
    std::string GetTitle() override { return GetAppTitle(); }
    bool IsAlive() override { return IsAppInstanceAlive(); }
    // These three reach BaseAppInstance directly, without the GetLiveBaseApp check that the calls
    // below make.
    void AddCommandLineArg(const std::string& arg) override { BaseAppInstance()->AddCommandLineArg(arg); }
    bool BeforeVideoInit() override { return BaseAppInstance()->BeforeVideoInit(); }
    bool Initialize() override { return BaseAppInstance()->Initialize(); }

    void UpdateFrame() override
    {
        if (BaseApp* app = GetLiveBaseApp())
            app->UpdateFrame();
    }
    void RenderFrame() override
    {
        if (BaseApp* app = GetLiveBaseApp())
            app->RenderFrame();
    }
    void Suspend() override
    {
        if (BaseApp* app = GetLiveBaseApp())
            app->Suspend();
    }
    void Resume() override
    {
        if (BaseApp* app = GetLiveBaseApp())
            app->Resume();
    }
    void Shutdown() override
    {
        if (BaseApp* app = GetLiveBaseApp())
            app->Shutdown();
    }
    void SetDefaultGLState() override
    {
        if (BaseApp* app = GetLiveBaseApp())
            app->SetDefaultGLState();
    }
    void ApplyScreenSize(int32_t width, int32_t height, int32_t orientation) override
    {
        if (BaseApp* app = GetLiveBaseApp())
            app->ApplyScreenSize(width, height, orientation);
    }
    void ReleaseAllTouches() override
    {
        if (BaseApp* app = GetLiveBaseApp())
            app->ReleaseAllTouches();
    }

    // Takes the oldest queued message, so requests are handled in the order the app queued them.
    // Returns false when there is no live app or the queue is empty, which ends the while loop in
    // DrainPlatformMessages.
    bool PopPlatformRequest(PlatformRequest& request) override
    {
        BaseApp* app = GetLiveBaseApp();
        if (!app)
            return false;
        std::deque<PlatformMessage>& queue = app->GetPlatformMessages();
        if (queue.empty())
            return false;
        const PlatformMessage& front = queue.front();
        request.type = front.type;
        request.x = front.x;
        request.y = front.y;
        request.value = front.value;
        // Any non-zero fullscreen value in the message counts as true.
        request.fullscreen = front.fullscreen != 0;
        // The fields are copied before pop_front because the front reference dangles once the
        // element is removed.
        queue.pop_front();
        return true;
    }
    void DropPlatformRequests(PlatformRequestType type) override
    {
        if (BaseApp* app = GetLiveBaseApp())
            app->DropPlatformMessages(type);
    }
    void RequestVideoMode(int32_t width, int32_t height, bool fullscreen, float aspect) override
    {
        if (BaseApp* app = GetLiveBaseApp())
            app->RequestVideoMode(width, height, fullscreen, aspect);
    }

    void EmitUnloadSurfaces() override
    {
        if (BaseApp* app = GetLiveBaseApp())
            app->onUnloadSurfaces();
    }
    void EmitReloadSurfaces() override
    {
        if (BaseApp* app = GetLiveBaseApp())
            app->onReloadSurfaces();
    }
    void EmitNativeInputChanged(bool shown) override
    {
        BaseApp* app = GetLiveBaseApp();
        if (!app)
            return;
        // The handler receives the state as a single uint32 variant: 1 for shown, 0 for hidden.
        VariantList list(Variant(static_cast<uint32_t>(shown ? 1 : 0)));
        app->onNativeInputChanged(&list);
    }
    void NotifyLosingNativeFocus(Entity* entity) override
    {
        // Needs no live app. A null entity is ignored, and the call is made only if the entity's
        // VariantDB has that function.
        if (entity)
            entity->GetVariantDB()->CallFunctionIfPresent("OnLosingNativeGUIFocus", nullptr);
    }

    bool SnapToPixels() override
    {
        BaseApp* app = GetLiveBaseApp();
        // With no live app both flags read false, so 2D fills are not snapped and projections are
        // not rotated.
        return app && app->GetSnapToPixels();
    }
    bool RotateByOrientation() override
    {
        BaseApp* app = GetLiveBaseApp();
        return app && app->GetRotateByOrientation();
    }
    void StoreProjection(const Matrix4& projection) override
    {
        if (BaseApp* app = GetLiveBaseApp())
            app->SetProjectionMatrix(projection);
    }

    void PostGUI(MessageType type, float x, float y) override
    {
        // With no message manager the event is dropped silently.
        if (MessageManager* manager = MessageManagerInstance())
            manager->PostGUI(type, x, y, 0, TimingSystem::System);
    }
    void PostGUIWithParms(MessageType type, float x, float y, uint32_t parm3, uint32_t parm4) override
    {
        if (MessageManager* manager = MessageManagerInstance())
            manager->PostGUIWithParms(type, x, y, parm3, parm4, 0, TimingSystem::System);
    }
    void PostGUIText(MessageType type, const std::string& text) override
    {
        // The text travels as one string variant instead of coordinates.
        if (MessageManager* manager = MessageManagerInstance())
            manager->PostGUIVariant(type, Variant(text), 0);
    }
};
}  // namespace

PlatformApp& GetBaseAppLink()
{
    // Built on the first call and shared by every later caller.
    static BaseAppLink link;
    return link;
}
