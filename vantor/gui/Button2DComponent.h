#pragma once

// Button2DComponent ("Button2D"): makes an entity clickable. It listens to the touch functions of the
// entity's touch handler, shows a pressed look ("visualStyle", Look), decides by its click trigger
// ("buttonStyle", ClickTrigger) whether a press or a release clicks, keeps a repeat delay ("repeatDelayMS",
// system clock), plays "onClickAudioFile" and calls the entity's "OnButtonSelected" 1 ms later through the
// message manager (entry 1 = the entity), so screen handlers never run inside the input pass.
//
// Component variables: "onClickAudioFile" ("audio/click.wav"), "disabled", "repeatDelayMS" (250),
// "visualStyle" (1), "buttonStyle" (the default click trigger at attach), "fileName" / "overFileName" (the
// image of the entity's "OverlayRender" while not touched / touched). Entity variables: "touchOver",
// "alpha", "scale2d", "touchPadding", "visible". The entity function "PerformClick" clicks.
//
// The resting look is only given back while the pressed look still shows: a fade or a screen that changed
// "alpha" or "scale2d" during the press keeps its value.

#include <cstdint>

#include "vantor/core/EntityComponent.h"
#include "vantor/core/MathTypes.h"

class Variant;
class VariantList;

class Button2DComponent : public EntityComponent
{
public:
    enum class Look : uint32_t
    {
        None = 0,
        Dim = 1,     // half the resting alpha while touched
        Shrink = 2,  // 0.9 of the resting scale while touched, with the touch area kept
        Flash = 3,   // invisible, shown for "repeatDelayMS" after each click
    };
    enum class ClickTrigger : uint32_t
    {
        OnRelease = 0,
        OnPress = 1,  // claims the finger, then ends the touch with a fake touch end
        OnReleaseIfPressed = 2,
        OnPressKeepDown = 3,
    };

    Button2DComponent();
    ~Button2DComponent() override;
    void OnAttach(Entity* parent) override;

private:
    Look GetLook() const;
    ClickTrigger GetTrigger() const;
    bool IsDisabled() const;
    void OnTouchStart(VariantList* list);
    void OnOverStart(VariantList* list);
    void OnOverMove(VariantList* list);
    void OnOverEnd(VariantList* list);
    void OnTouchEnd(VariantList* list);
    void PerformClick(VariantList* list);
    void OnVisualStyleChanged(Variant*);
    void UpdateOverImage(Variant* = nullptr);
    void SaveRestingLook();
    void ShowPressedLook();
    // Puts the resting look back when the pressed look still shows.
    void RestoreRestingLook();
    bool PressedLookStillShows() const;
    bool FingerTakenByOther(VariantList* list) const;

    float m_restAlpha = 1.0f;
    Vector2 m_restScale;
    Rect m_restPadding;
    uint32_t m_nextClickTime = 0;
    bool m_pressedHere = false;
    // What the pressed look wrote, to tell it from values changed by others meanwhile.
    bool m_pressedShown = false;
    float m_shownAlpha = 0.0f;
    Vector2 m_shownScale;

    Variant* m_audioFile = nullptr;
    Variant* m_disabled = nullptr;
    Variant* m_repeatDelay = nullptr;
    Variant* m_visualStyle = nullptr;
    Variant* m_buttonStyle = nullptr;
    Variant* m_fileName = nullptr;
    Variant* m_overFileName = nullptr;
    Variant* m_touchOver = nullptr;
    Variant* m_alpha = nullptr;
    Variant* m_scale2d = nullptr;
    Variant* m_touchPadding = nullptr;
    Variant* m_visible = nullptr;
};

// The click trigger of buttons attached from now on (program start: OnPress; the game sets OnRelease).
void SetDefaultClickTrigger(uint32_t trigger);
uint32_t GetDefaultClickTrigger();
