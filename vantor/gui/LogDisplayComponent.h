#pragma once

// Shows the lines of a Console in its entity's rectangle, newest at the bottom, with fractional line
// scrolling. "AddLine" word-wraps into the width; colour codes carry from line to line within a frame.
// It shows the app's log console until it is given one (SetConsole) or makes its own (on the first "AddLine"
// or "text"); it follows the line-added signal of the console it shows, and a new line brings the newest
// line to the bottom unless a finger is over the display. With "enableScrolling" (set once) it gets a touch
// handler, a drag, a scissor and a child "Scrollbar" with a scroll bar, and drags scroll it with momentum.
//
// Parent variables: "pos2d", "size2d", "color", "colorMod", "alpha"; "scale2d", "rotation", "alignment"
// (registered, not applied). Own variables: "font", "fontScale" (1.0), "text" (replaces the content),
// "enableScrolling", "friction" (0.1), "powerMod" (0.15), "maxScrollSpeed" (registered). Own function
// "AddLine" (entry 0 the text). With a line height of 0 or less it neither updates nor draws. A change of the
// width, font or scale wraps every line of a given or own console again from the text it came from; a view at
// the bottom stays there.

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include <boost/signals2/connection.hpp>

#include "vantor/core/EntityComponent.h"
#include "vantor/core/MathTypes.h"
#include "vantor/media/RenderBatcher.h"

class Console;
class QVFont;
class ScrollBarRenderComponent;
class Variant;
class VariantList;

// Which console lines a display shows and where: the line whose index is the whole part of the scroll
// position minus one sits at the bottom, lifted by the fraction, earlier lines above it while their top is
// not above top - lineHeight, and with a fraction one more line below. A position above the line count is
// reset to 0 (nothing shown). Lines are listed from the top down.
struct LogLinePlacement
{
    uint32_t index;
    float top;
};
std::vector<LogLinePlacement> PlaceLogLines(float& scrollPosition, uint32_t lineCount, float top, float height,
                                            float lineHeight);

class LogDisplayComponent : public EntityComponent
{
public:
    LogDisplayComponent();
    ~LogDisplayComponent() override;
    void OnAttach(Entity* parent) override;

    // Shows the given console (not owned) and follows it; deletes the display's own console. Null is ignored
    // with a log line.
    void SetConsole(Console* console);

private:
    void Follow(Console* console);
    void EnsureOwnConsole();
    std::deque<std::string> Cut(const std::string& text) const;
    void AddLine(const std::string& text);
    // Wraps the shown console's lines again when the width, font or scale they were wrapped for changed.
    void CutAgainForWidth();
    void OnLineAdded();
    void OnRender(VariantList* list);
    void OnUpdate(VariantList* list);
    void SetUpScrolling();
    void UpdateLayout();
    float LineHeight() const;
    QVFont* Font() const;

    struct CutSize
    {
        float width = -1;
        uint32_t font = 0;
        float scale = 0;
    };

    Console* m_console = nullptr;
    std::unique_ptr<Console> m_ownConsole;
    bool m_consoleGiven = false;
    boost::signals2::scoped_connection m_lineAdded;
    CutSize m_cutFor;
    float m_scrollPosition = 0;
    bool m_touching = false;
    Vector2 m_momentum;
    ScrollBarRenderComponent* m_scrollBar = nullptr;
    Entity* m_scrollBarEntity = nullptr;
    RenderBatcher m_batcher;

    Variant* m_pos2d = nullptr;
    Variant* m_size2d = nullptr;
    Variant* m_color = nullptr;
    Variant* m_colorMod = nullptr;
    Variant* m_alpha = nullptr;
    Variant* m_font = nullptr;
    Variant* m_fontScale = nullptr;
    Variant* m_friction = nullptr;
    Variant* m_powerMod = nullptr;
};
