#pragma once

// The gem counter of the HUD ("RenderBux" on "BuxEnt"): a gem icon with the player's gem count beside it,
// counting up visibly toward the game logic's count with a ting per new number.

#include <cstdint>
#include <string>

#include "vantor/core/EntityComponent.h"

class SurfaceAnim;
class Variant;
class VariantList;

// The counter's variable holding the width it may take (0: any width); "BuxEnt"'s place sets it.
extern const char* const kRoomWidthVar;

// Thousands separators: 1234567 gives "1,234,567".
std::string FormatCountWithCommas(int64_t value);

class RenderBuxComponent : public EntityComponent
{
public:
    RenderBuxComponent();
    ~RenderBuxComponent() override;
    void OnAttach(Entity* parent) override;

    // Jumps to the game logic's count (no sound).
    void ShowCountNow();
    // Starts counting toward the game logic's count from the shown value.
    void SetFinished(bool finished) { m_finished = finished; }
    bool IsFinished() const { return m_finished; }
    double GetShownValue() const { return m_shown; }
    const std::string& GetText() const { return m_text; }

private:
    void OnUpdate(VariantList* list);
    void OnRender(VariantList* list);
    // The letters for 19 lines of the new screen.
    void FitToScreen(VariantList* list);
    void UpdateText();
    int64_t TargetCount() const;

    Variant* m_pos2d = nullptr;
    Variant* m_size2d = nullptr;
    Variant* m_color = nullptr;
    Variant* m_colorMod = nullptr;
    Variant* m_alpha = nullptr;
    Variant* m_roomWidth = nullptr;
    bool m_finished = true;
    float m_fontScale = 1.0f;
    // The scale the text is drawn at: the font's, or less where the room is narrower than the count.
    float m_textScale = 1.0f;
    uint32_t m_font = 0;
    SurfaceAnim* m_icon = nullptr;  // from the image cache, never owned
    // A double, so that totals above 2^24 still count up in steps of 0.2 and finish.
    double m_shown = 0;
    int64_t m_lastShown = -1;
    // The next time a ting may play; mirrored into the component variable "nextSoundTick".
    Variant* m_nextSoundTick = nullptr;
    std::string m_text;
    float m_textWidth = 0;
    float m_textHeight = 0;
    float m_iconScale = 1.0f;
};

// The component of "BuxEnt", or null.
RenderBuxComponent* GetRenderBux();
