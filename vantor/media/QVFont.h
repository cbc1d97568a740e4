#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include <boost/signals2/connection.hpp>

#include "vantor/media/ColorCodeStack.h"
#include "vantor/media/Surface.h"

#include "vantor/core/MathTypes.h"

class RenderBatcher;

// One glyph record of a .qvfont file.
struct FontGlyph
{
    int16_t x = 0, y = 0;  // rectangle in the glyph image, y down from its top row
    int16_t width = 0, height = 0;
    int16_t xOffset = 0, yOffset = 0;  // where the rectangle is drawn relative to the pen
    int16_t advance = 0;               // 0: advance by the width
};

// A bitmap font read from a .qvfont file; measures, word-wraps and draws text (always through a batcher).
class QVFont
{
public:
    static constexpr int32_t kHeaderSize = 152;
    static constexpr int32_t kGlyphRecordSize = 32;
    static constexpr int32_t kKerningRecordSize = 6;
    static constexpr int32_t kColorRecordSize = 8;

    QVFont();
    virtual ~QVFont();

    // Loads with the program directory in front and QVPACK unpacking on.
    bool Load(const std::string& fileName);
    // Loads a whole .qvfont file from memory (nothing to reload the glyph image from later).
    bool LoadFromMemory(const uint8_t* data, int32_t size);

    bool IsLoaded() const { return m_loaded; }
    float GetLineHeight(float scale = 1.0f) const { return m_lineHeight * scale; }
    int32_t GetKerning(uint8_t previous, uint8_t character) const;

    // At text position p (before end): consumes a colour code and applies it to the stack. On success p has
    // moved past the code.
    bool ConsumeColorCode(const char*& p, const char* end, ColorCodeStack& stack) const;

    void MeasureText(Rect* out, const char* text, int32_t length, float scale = 1.0f) const;
    void MeasureTextString(Rect* out, const std::string& text, float scale = 1.0f) const;
    Vector2 MeasureTextSize(const std::string& text, float scale = 1.0f) const;

    void DrawString(float x, float y, const std::string& text, float scale = 1.0f, uint32_t color = 0xFFFFFFFF,
                    ColorCodeStack* stack = nullptr, RenderBatcher* batcher = nullptr);
    // Every glyph in the given colour (alpha included); colour codes are read and hidden.
    void DrawStringSolid(float x, float y, const std::string& text, float scale = 1.0f, uint32_t color = 0xFFFFFFFF,
                         ColorCodeStack* stack = nullptr, RenderBatcher* batcher = nullptr);
    void DrawStringAligned(float x, float y, const std::string& text, int32_t alignment, float scale = 1.0f,
                           uint32_t color = 0xFFFFFFFF, ColorCodeStack* stack = nullptr,
                           RenderBatcher* batcher = nullptr);
    void DrawStringAlignedSolid(float x, float y, const std::string& text, int32_t alignment, float scale = 1.0f,
                                uint32_t color = 0xFFFFFFFF, ColorCodeStack* stack = nullptr,
                                RenderBatcher* batcher = nullptr);

    // Word-wraps the text into lines appended to `lines` (only measures when it is null); sizeOut receives
    // the widest line and lines x line height x scale.
    void MeasureTextAndAddByLinesIntoDeque(float boundsX, const std::string& text, std::deque<std::string>* lines,
                                           float scale, Vector2& sizeOut) const;
    // Takes one wrapped line from text at cursor; always advances the cursor unless it is at the end.
    std::string TakeWrappedLine(const std::string& text, size_t& cursor, float boundsX, float scale,
                                float& widest) const;

    // Applies the colour codes of the text to the stack without drawing.
    void AdvanceColorState(const std::string& text, uint32_t color, ColorCodeStack* stack) const;
    int32_t CountCharsThatFit(float width, const std::string& text, float scale = 1.0f) const;

    // Word-wraps into the rectangle's width and draws through the shared batcher, moving rect.top down line
    // by line. Returns the text's size (also written to sizeOut when given).
    Vector2 DrawWrappedInRect(Vector2* sizeOut, RectInt& rect, const std::string& text, bool centerLines,
                              bool centerVertically, uint32_t color, float scale, bool measureOnly);

    // Rebuilds the glyph image from the font file after the GL context was lost.
    void ReloadTexture();

    Surface& GetSurface() { return m_surface; }
    const Surface& GetSurface() const { return m_surface; }
    int32_t GetFirstChar() const { return m_firstChar; }
    int32_t GetEndChar() const { return m_endChar; }
    int32_t GetBlankAdvance() const { return m_blankAdvance; }
    bool HasSpaceGlyph() const { return m_hasSpaceGlyph; }
    const std::vector<FontGlyph>& GetGlyphs() const { return m_glyphs; }
    const std::vector<FontColorCode>& GetColorCodes() const { return m_colors; }
    const std::string& GetFileName() const { return m_fileName; }

    QVFont(const QVFont&) = delete;
    QVFont& operator=(const QVFont&) = delete;

private:
    bool ParseTables(const uint8_t* data, int32_t size, int32_t* imageOffset);
    void Clear();
    const FontGlyph* GetGlyph(uint8_t c) const;
    float GlyphAdvance(const FontGlyph& glyph) const;
    // Where the layout walk stands: the pen, the line number and whether the byte before was a glyph (for
    // kerning).
    struct Pen
    {
        float x = 0, y = 0;
        int32_t line = 0;
        bool previousGlyph = false;
    };
    // Lays out text from the pen (x, y): calls onGlyph(glyph, penX, penY, line) for each glyph placed and
    // onLineEnd(penX) where each line ends. Only used inside QVFont.cpp, where it is defined.
    template <typename OnGlyph, typename OnLineEnd>
    void LayOutText(const char* p, const char* end, float x, float y, float scale, ColorCodeStack& stack,
                    OnGlyph&& onGlyph, OnLineEnd&& onLineEnd) const;
    // One step of that walk: lays out the byte (or colour code) at p and moves p past it. A "\n" moves the pen
    // back to lineStartX on the next line.
    template <typename OnGlyph, typename OnLineEnd>
    void LayOutStep(const char*& p, const char* end, float lineStartX, float scale, ColorCodeStack& stack, Pen& pen,
                    OnGlyph&& onGlyph, OnLineEnd&& onLineEnd) const;
    void DrawStringInternal(float x, float y, const std::string& text, float scale, uint32_t color,
                            ColorCodeStack* stack, RenderBatcher* batcher, bool solid);
    void DrawStringInternal(float x, float y, const char* begin, const char* end, float scale, uint32_t color,
                            ColorCodeStack* stack, RenderBatcher* batcher, bool solid);
    // One wrapped line of text at cursor, as its first byte and length (see TakeWrappedLine).
    void NextWrappedLine(const std::string& text, size_t& cursor, float boundsX, float scale, float& widest,
                         size_t& lineStart, size_t& lineLength) const;
    // Wraps the text into m_wrappedLines; false (after the error line) when boundsX is 0.
    bool WrapIntoLines(float boundsX, const std::string& text, float scale, Vector2& sizeOut) const;
    void ConnectSignals();

    uint8_t m_header[kHeaderSize] = {};
    int32_t m_lineHeight = 0;
    int32_t m_firstChar = 0;
    int32_t m_endChar = 0;
    int32_t m_blankAdvance = 0;
    int32_t m_fileColorCount = 0;  // as in the header; the table may hold a default entry instead
    int32_t m_fileKerningCount = 0;
    std::vector<FontGlyph> m_glyphs;
    bool m_hasSpaceGlyph = false;
    Surface m_surface;
    std::vector<FontColorCode> m_colors;
    // Kerning pairs, open-addressed by the pair's two bytes (a power-of-two table at most half full, empty without
    // pairs): looked up for every glyph that follows a glyph, so it is a probe or two instead of a tree walk.
    struct KerningSlot
    {
        uint16_t pair;
        int8_t amount;
        bool used;
    };
    std::vector<KerningSlot> m_kerning;
    // The slot of the pair, or the free slot where it would go (the table must not be empty).
    size_t KerningSlotOf(uint32_t pair) const;
    std::string m_fileName;
    bool m_loaded = false;
    // The lines of the last wrap, kept so that wrapping text every frame does not allocate.
    struct WrappedLine
    {
        size_t start, length;
    };
    mutable std::vector<WrappedLine> m_wrappedLines;

    boost::signals2::scoped_connection m_unloadConnection;
    boost::signals2::scoped_connection m_reloadConnection;
};
