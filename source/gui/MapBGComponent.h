#pragma once

// The slowly drifting sky behind the title screen: a Background over the whole screen whose camera pans right
// by one unit per frame step.

#include "source/render/Background.h"
#include "source/render/SceneDrawTarget.h"
#include "vantor/core/EntityComponent.h"

class VariantList;
class Variant;

class MapBGComponent : public EntityComponent
{
public:
    // The loader defaults to the app's image cache and the draw target to the shared batcher and GL.
    MapBGComponent();
    MapBGComponent(Background::Loader loader, SceneDrawTarget* target);
    ~MapBGComponent() override;

    void OnAttach(Entity* parent) override;

    Background& GetBackground() { return m_background; }
    float GetPan() const { return m_pan; }

private:
    void OnUpdate(VariantList* list);
    void OnRender(VariantList* list);
    // The sky spans the screen: a new screen size gets a new sky area and fresh clouds across it.
    void FitToScreen(VariantList* list);

    Background m_background;
    BatchedSceneDrawTarget m_glTarget;
    SceneDrawTarget* m_target;
    Variant* m_pos2d = nullptr;
    float m_pan = 0;
};

// The title screen's sky: a MapBGComponent on the menu entity.
void AttachMapBackground(Entity* menu);
