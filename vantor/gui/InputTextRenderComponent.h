#pragma once

// The editable text field. It works through the app's native text-input state (the shared keyboard text,
// the shown flag and the entity that owns the input): while it has focus it edits the shared text from
// typed characters (CharTyped) and pasted text (PasteText), and each frame copies it into its "text". It
// draws the text (or a placeholder), a one-pixel border and a caret that fades over a 500 ms sine.
//
// Parent variables: "pos2d", "size2d", "scale2d", "alignment" (registered), "color", "colorMod", "alpha",
// "visible". Own variables: "text", "placeHolderText", "font", "visualStyle" (0 plain, 1 one "*" per
// character), "truncateTextIfNeeded", "inputLengthMax" (10), "inputType" (0 to 4, passed to the platform),
// "filtering" (0: letters, digits, "-" and "."; otherwise bytes 32 to 126), "getFocusOnEnter", "hasFocus",
// "disabled", "cursorColor" (0x89B5D1FF), "borderColor" (0xFFFFFFFF), "textOffsetPos2d" (3, 3),
// "textSize2d" (written). Own functions "ActivateKeyboard", "CloseKeyboard" (may be null; when Enter closes the
// field, entry 0 is this component, every other close passes null)
// and "OnChar" (called: entry 0 this component, entry 1 the character, 8 for a deletion).
//
// One Enter does one thing: the Enter that closes a field marks its input list (entry kEnterTakenEntry),
// so no "getFocusOnEnter" field takes focus on that same key press, whichever is drawn on top.
// Field text never reaches the log.

#include <cstdint>
#include <string>

#include "vantor/core/EntityComponent.h"

class QVFont;
class Variant;
class VariantList;

class InputTextRenderComponent : public EntityComponent
{
public:
    // Characters with a meaning of their own.
    enum class Key : uint32_t
    {
        Backspace = 8,
        Enter = 13,
    };
    // The input list entry an Enter that closed a field is marked in (input lists leave it None).
    static const int kEnterTakenEntry = 5;

    InputTextRenderComponent();
    ~InputTextRenderComponent() override;
    void OnAttach(Entity* parent) override;

private:
    void ActivateKeyboard(VariantList* list);
    void CloseKeyboard(VariantList* list);
    void OnTouchStart(VariantList* list);
    void OnInput(VariantList* list);
    void OnUpdate(VariantList* list);
    void OnRender(VariantList* list);
    void OnLosingFocus(VariantList* list);
    void UpdateShownText();
    bool HasFocus() const;
    bool OwnsInput() const;
    QVFont* Font() const;
    std::string Filtered(const std::string& text) const;

    std::string m_shownText;

    Variant* m_pos2d = nullptr;
    Variant* m_size2d = nullptr;
    Variant* m_scale2d = nullptr;
    Variant* m_color = nullptr;
    Variant* m_colorMod = nullptr;
    Variant* m_alpha = nullptr;
    Variant* m_visible = nullptr;

    Variant* m_text = nullptr;
    Variant* m_placeHolder = nullptr;
    Variant* m_font = nullptr;
    Variant* m_visualStyle = nullptr;
    Variant* m_truncate = nullptr;
    Variant* m_lengthMax = nullptr;
    Variant* m_inputType = nullptr;
    Variant* m_filtering = nullptr;
    Variant* m_focusOnEnter = nullptr;
    Variant* m_hasFocus = nullptr;
    SignalConnection m_focusWatch;  // not scoped: it must outlive this component
    Variant* m_disabled = nullptr;
    Variant* m_cursorColor = nullptr;
    Variant* m_borderColor = nullptr;
    Variant* m_textOffset = nullptr;
    Variant* m_textSize = nullptr;
};
