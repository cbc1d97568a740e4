/*
 * Draws a Background sky that fills the screen behind its parent entity. The sky is refitted
 * whenever the screen size changes, stepped on each update, and drawn on each render with a
 * horizontal pan that grows by the frame step. Drawing goes to a target the caller gives or, when
 * none is given, to the component's own batched target.
 */
#include "source/gui/MapBGComponent.h"

#include "vantor/core/BaseApp.h"
#include "vantor/core/Entity.h"
#include "vantor/core/Services.h"
#include "vantor/core/Variant.h"
#include "vantor/media/ResourceManager.h"
#include "vantor/platform/ScreenScaling.h"

namespace
{
// The sky draws its images from textures of their own: loaded so at once, none is packed into a page first and
// then read from its file again.
SurfaceAnim* LoadFromAppCache(const std::string& name)
{
    ResourceManager* resources = GetResourceManager();
    return resources ? resources->GetOwnTextureSurfaceAnim(name) : nullptr;
}

float FrameStep()
{
    // Without a live app the step is 1, so the sky still moves by one unit per frame.
    BaseApp* app = GetLiveBaseApp();
    return app ? app->GetGameTimer().GetFrameStep() : 1.0f;
}
}  // namespace

MapBGComponent::MapBGComponent() : MapBGComponent(&LoadFromAppCache, nullptr) {}

MapBGComponent::MapBGComponent(Background::Loader loader, SceneDrawTarget* target)
    : m_background(std::move(loader)), m_target(target ? target : &m_glTarget)
{
    SetName("MapBGComponent");
}

MapBGComponent::~MapBGComponent() = default;

void MapBGComponent::OnAttach(Entity* parent)
{
    EntityComponent::OnAttach(parent);
    m_pos2d = parent->GetVarWithDefault("pos2d", Variant(Vector2(0, 0)));
    Connect(*parent->GetFunction("OnRender"), this, &MapBGComponent::OnRender);
    Connect(*parent->GetFunction("OnUpdate"), this, &MapBGComponent::OnUpdate);
    Connect(*parent->GetFunction("OnScreenSizeChanged"), this, &MapBGComponent::FitToScreen);
    FitToScreen(nullptr);
}

void MapBGComponent::FitToScreen(VariantList*)
{
    const float width = GetScreenWidthF();
    const float height = GetScreenHeightF();
    // The world rect is a quarter taller than the screen, and the scale maps 1024 units onto it:
    // for example, a 2048 by 768 screen gives 2 by 0.9375.
    m_background.SetWorldRect(Rect(0, 0, width, height * 1.25f));
    m_background.InitClouds(20);
    m_background.SetScale(width / 1024.0f, 1.25f * height / 1024.0f);
}

void MapBGComponent::OnUpdate(VariantList*)
{
    const float step = FrameStep();
    m_background.Update(step);
    m_background.MoveWorldRect(step);
}

void MapBGComponent::OnRender(VariantList* list)
{
    // The pan advances with each rendered frame, not with each update.
    m_pan += FrameStep();
    Vector2 offset(0, 0);
    // Entry 0 is used only when it holds a Vector2; otherwise there is no offset.
    if (list && list->Get(0).GetKind() == Variant::Kind::Vector2)
        offset = list->Get(0).GetVector2();
    const float x = m_pan + m_pos2d->GetVector2().x + offset.x;
    m_background.Render(*m_target, GetScreenSizeF(), x, 0, 1.0f);
}

void AttachMapBackground(Entity* menu)
{
    if (menu)
        menu->AttachComponent(new MapBGComponent());
}
