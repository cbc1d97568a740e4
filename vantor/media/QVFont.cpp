/*
 * Loads a bitmap font file and lays text out with it. The file holds a header, glyph records,
 * kerning records, colour records and an embedded image. ParseTables fills the glyph table, an
 * open-addressed kerning hash and the colour table, and the image goes into m_surface. For fonts
 * loaded from a file, ReloadTexture rebuilds the surface when surfaces are reloaded. LayOutStep is
 * the single layout walk that measuring, drawing and wrapping all feed. A ColorCodeStack carries
 * colour changes made by "`" codes, across draw calls too when the caller passes its own stack.
 * WrapIntoLines keeps line spans in m_wrappedLines for the deque and rectangle helpers.
 */
#include "vantor/media/QVFont.h"

#include <cstring>

#include "vantor/core/ByteReader.h"
#include "vantor/core/FileManager.h"
#include "vantor/core/Logging.h"
#include "vantor/core/NumberUtils.h"
#include "vantor/media/MediaAppLink.h"
#include "vantor/media/RenderBatcher.h"
#include "vantor/platform/DrawMath.h"
#include "vantor/platform/Ortho2D.h"

namespace
{

// White with an alpha byte of 0; the draw call's alpha is added into that low byte.
constexpr uint32_t kWhiteNoAlpha = 0xFFFFFF00;

}  // namespace

QVFont::QVFont() = default;
QVFont::~QVFont() = default;

// Empties the tables and marks the font unloaded. The file name and surface are left as they are;
// Load and LoadFromMemory set or clear the name themselves.
void QVFont::Clear()
{
    m_glyphs.clear();
    m_colors.clear();
    m_kerning.clear();
    m_hasSpaceGlyph = false;
    m_loaded = false;
}

bool QVFont::Load(const std::string& fileName)
{
    Clear();
    FileBuffer file;
    if (!file.Load(fileName, true))
    {
        DebugLog("Unable to load font %s", fileName.c_str());
        return false;
    }
    const uint8_t* data = file.GetData();
    const int32_t size = file.GetSize();
    // The first six bytes must be the font's magic text before any table is read.
    if (size < 6 || memcmp(data, "QVFONT", 6) != 0)
    {
        ReportError("%s fileName doesn't appear to be a valid font file", fileName.c_str());
        return false;
    }
    int32_t imageOffset = 0;
    if (!ParseTables(data, size, &imageOffset))
    {
        DebugLog("Font %s is damaged", fileName.c_str());
        // Tables may be half filled when parsing fails, so they are emptied again.
        Clear();
        return false;
    }
    m_fileName = fileName;
    m_surface.SetTextureMode(Surface::TextureLinearClamp);
    // Text goes out in the draw calls of the images around it (name tags, bubbles, the HUD).
    m_surface.SetPackIntoAtlas();
    if (!m_surface.LoadFromMemory(data + imageOffset, size - imageOffset))
    {
        Clear();
        return false;
    }
    // Only file-loaded fonts hook the reload signal, because ReloadTexture needs the file name to
    // read the image again.
    ConnectSignals();
    m_loaded = true;
    return true;
}

bool QVFont::LoadFromMemory(const uint8_t* data, int32_t size)
{
    Clear();
    // An empty name makes ReloadTexture return at once, so a font from memory is never reloaded
    // from disk.
    m_fileName.clear();
    if (!data || size < 6 || memcmp(data, "QVFONT", 6) != 0)
    {
        ReportError("%s fileName doesn't appear to be a valid font file", "(memory)");
        return false;
    }
    int32_t imageOffset = 0;
    if (!ParseTables(data, size, &imageOffset))
    {
        DebugLog("Font data is damaged");
        Clear();
        return false;
    }
    m_surface.SetTextureMode(Surface::TextureLinearClamp);
    m_surface.SetPackIntoAtlas();
    if (!m_surface.LoadFromMemory(data + imageOffset, size - imageOffset))
    {
        Clear();
        return false;
    }
    // No ConnectSignals here: there is no file to reload from.
    m_loaded = true;
    return true;
}

bool QVFont::ParseTables(const uint8_t* data, int32_t size, int32_t* imageOffset)
{
    // The size is checked before ReadBlock copies the header.
    if (size < kHeaderSize)
    {
        DebugLog("Font header is cut short");
        return false;
    }
    ByteReader in(data, size_t(size));
    // The header is copied into m_header and read from that copy. Following the skips, the line
    // height is at byte 10, the first code at 18, the end code at 20, the blank advance at 22, the
    // colour count at 24 and the kerning count at 26.
    in.ReadBlock(m_header, kHeaderSize);
    ByteReader header(m_header, kHeaderSize);
    header.Skip(10);
    m_lineHeight = int16_t(header.ReadU16());
    header.Skip(6);
    m_firstChar = int16_t(header.ReadU16());
    m_endChar = int16_t(header.ReadU16());
    m_blankAdvance = int16_t(header.ReadU16());
    m_fileColorCount = int16_t(header.ReadU16());
    m_fileKerningCount = int16_t(header.ReadU16());

    // Counts come from outside data: none may be negative and every table must lie inside the file.
    if (m_firstChar < 0 || m_endChar < m_firstChar || m_fileColorCount < 0 || m_fileKerningCount < 0)
    {
        DebugLog("Font header holds a bad glyph range or count");
        return false;
    }
    // The end code is exclusive: first 32 and end 128 give 96 glyphs.
    const int64_t glyphCount = m_endChar - m_firstChar;
    const int64_t offset = int64_t(kHeaderSize) + glyphCount * kGlyphRecordSize +
                           int64_t(m_fileKerningCount) * kKerningRecordSize +
                           int64_t(m_fileColorCount) * kColorRecordSize;
    // The sums are done in 64 bits, since counts up to 32767 times the record sizes could overflow
    // 32 bits. offset >= size also rejects a file whose image would be empty.
    if (offset >= size)
    {
        DebugLog("Font tables run past the end of the file");
        return false;
    }

    m_glyphs.resize(size_t(glyphCount));
    for (FontGlyph& g : m_glyphs)
    {
        // Each record gives x, y, width, height, xOffset and yOffset in its first 12 bytes, then
        // 16 skipped bytes, then the advance.
        ByteReader record(in.Take(kGlyphRecordSize), kGlyphRecordSize);
        g.x = int16_t(record.ReadU16());
        g.y = int16_t(record.ReadU16());
        g.width = int16_t(record.ReadU16());
        g.height = int16_t(record.ReadU16());
        g.xOffset = int16_t(record.ReadU16());
        g.yOffset = int16_t(record.ReadU16());
        record.Skip(16);
        g.advance = int16_t(record.ReadU16());
    }
    if (m_fileKerningCount > 0)
    {
        // The slot count is the smallest power of two of at least twice the pair count: 5 pairs
        // need 10, giving 16. The table is at most half full, so probing always reaches a free
        // slot, and the mask in KerningSlotOf needs a power of two.
        size_t slots = 2;
        while (slots < size_t(m_fileKerningCount) * 2)
            slots *= 2;
        m_kerning.assign(slots, KerningSlot{0, 0, false});
    }
    for (int32_t i = 0; i < m_fileKerningCount; i++)
    {
        ByteReader record(in.Take(kKerningRecordSize), kKerningRecordSize);
        const int16_t first = int16_t(record.ReadU16());
        const int16_t second = int16_t(record.ReadU16());
        const int8_t amount = int8_t(record.ReadU8());
        // Keys are built from unsigned bytes; pairs outside the byte range can never match a text.
        if (first < 0 || first > 255 || second < 0 || second > 255)
            continue;
        // A pair given again takes the later amount.
        KerningSlot& slot = m_kerning[KerningSlotOf(uint32_t(first) * 256 + uint32_t(second))];
        // Both bytes are at most 255, so first * 256 + second fits the 16-bit key.
        slot = KerningSlot{uint16_t(first * 256 + second), amount, true};
    }
    for (int32_t i = 0; i < m_fileColorCount; i++)
    {
        ByteReader record(in.Take(kColorRecordSize), kColorRecordSize);
        FontColorCode entry;
        entry.color = record.ReadU32();
        entry.code = static_cast<char>(record.ReadU8());
        m_colors.push_back(entry);
    }
    // With no colours in the file, one white entry is added so that m_colors[0] exists after every
    // successful parse.
    if (m_colors.empty())
        m_colors.push_back(FontColorCode{kWhiteNoAlpha, '0'});

    // The blank has its own glyph only when code 32 lies in [first, end).
    m_hasSpaceGlyph = m_firstChar <= 32 && m_endChar >= 33;
    *imageOffset = int32_t(offset);
    return true;
}

void QVFont::ConnectSignals()
{
    // Connects once, however often the font is loaded.
    if (m_reloadConnection.connected())
        return;
    if (VoidSignal* reload = MediaReloadSurfacesSignal())
        m_reloadConnection = reload->Connect([this]() { ReloadTexture(); });
}

void QVFont::ReloadTexture()
{
    // Returns when the font has no file name, still has its texture, or its surface carries a file
    // name of its own.
    if (m_fileName.empty() || m_surface.HasTexture() || !m_surface.GetFileName().empty())
        return;
    FileBuffer file;
    if (!file.Load(m_fileName, true))
    {
        DebugLog("Unable to load font %s", m_fileName.c_str());
        return;
    }
    // The image follows the tables as the file counts them (not the default colour entry).
    const int64_t offset = int64_t(kHeaderSize) + int64_t(m_glyphs.size()) * kGlyphRecordSize +
                           int64_t(m_fileKerningCount) * kKerningRecordSize +
                           int64_t(m_fileColorCount) * kColorRecordSize;
    // m_glyphs.size() equals the file's glyph count, so this repeats ParseTables' offset; a file
    // that shrank on disk is refused.
    if (offset >= file.GetSize())
    {
        DebugLog("Font %s changed on disk; glyph image not found", m_fileName.c_str());
        return;
    }
    m_surface.LoadFromMemory(file.GetData() + offset, int32_t(file.GetSize() - offset));
}

const FontGlyph* QVFont::GetGlyph(uint8_t c) const
{
    // Bytes outside the table (below the first code or at and above the end code) have no glyph.
    if (int32_t(c) < m_firstChar || int32_t(c) >= m_endChar)
        return nullptr;
    // Example: first code 32 and c = 'A' (65) give index 33.
    const size_t index = size_t(c - m_firstChar);
    return index < m_glyphs.size() ? &m_glyphs[index] : nullptr;
}

float QVFont::GlyphAdvance(const FontGlyph& glyph) const
{
    // A glyph with zero advance moves the pen by its width.
    return float(glyph.advance != 0 ? glyph.advance : glyph.width);
}

size_t QVFont::KerningSlotOf(uint32_t pair) const
{
    const size_t mask = m_kerning.size() - 1;
    // The pair is spread by a multiply, bits from 16 upward are masked into range, and linear
    // probing runs until an empty slot or the matching pair. The loop ends because the table is
    // never full.
    size_t slot = size_t((pair * 0x9E3779B1u) >> 16) & mask;
    while (m_kerning[slot].used && m_kerning[slot].pair != pair)
        slot = (slot + 1) & mask;
    return slot;
}

int32_t QVFont::GetKerning(uint8_t previous, uint8_t character) const
{
    if (m_kerning.empty())
        return 0;
    const KerningSlot& slot = m_kerning[KerningSlotOf(uint32_t(previous) * 256 + uint32_t(character))];
    // A pair not stored ends its probe on an empty slot and reads as 0.
    return slot.used ? slot.amount : 0;
}

bool QVFont::ConsumeColorCode(const char*& p, const char* end, ColorCodeStack& stack) const
{
    // Returns false when p is not at a backtick, so the caller handles the byte itself.
    if (p >= end || *p != '`')
        return false;
    // A lone backtick at the very end is swallowed as a code.
    if (p + 1 >= end)
    {
        p += 1;
        return true;
    }
    // A doubled backtick pops one colour; the bottom entry stays.
    if (p[1] == '`')
    {
        stack.Pop();
        p += 2;
        return true;
    }
    // Codes are searched in table order, so the first entry with a duplicated code wins.
    for (const FontColorCode& entry : m_colors)
    {
        if (entry.code == p[1])
        {
            stack.Push(entry);
            p += 2;
            return true;
        }
    }
    // A backtick followed by an unknown character is not a code, and the caller treats the
    // backtick as a plain byte.
    return false;
}

// The one place text is walked for layout: colour codes go to the stack, "\n" starts a new line, a blank
// without a glyph advances by the blank advance, bytes without a glyph are skipped, and a glyph that follows a
// glyph (colour codes between them do not break the pair) kerns with the byte just before it.
template <typename OnGlyph, typename OnLineEnd>
void QVFont::LayOutStep(const char*& p, const char* end, float lineStartX, float scale, ColorCodeStack& stack, Pen& pen,
                        OnGlyph&& onGlyph, OnLineEnd&& onLineEnd) const
{
    // A consumed code returns before previousGlyph is touched.
    if (ConsumeColorCode(p, end, stack))
        return;
    const uint8_t c = uint8_t(*p);
    const FontGlyph* glyph = nullptr;
    if (c == '\n')
    {
        // The line end is reported before the pen goes back to the line start and down by the
        // scaled line height.
        onLineEnd(pen.x);
        pen.x = lineStartX;
        pen.y += float(m_lineHeight) * scale;
        pen.line++;
    }
    else if (c == ' ' && !m_hasSpaceGlyph)
    {
        pen.x += float(m_blankAdvance) * scale;
    }
    else if ((glyph = GetGlyph(c)) != nullptr)
    {
        // Kerning applies only when the previous step laid out a glyph.
        if (pen.previousGlyph)
            pen.x += float(GetKerning(uint8_t(p[-1]), c)) * scale;
        onGlyph(*glyph, pen.x, pen.y, pen.line);
        pen.x += GlyphAdvance(*glyph) * scale;
    }
    // Newlines, blanks without a glyph and bytes without a glyph all end the kerning pair.
    pen.previousGlyph = glyph != nullptr;
    p++;
}

template <typename OnGlyph, typename OnLineEnd>
void QVFont::LayOutText(const char* p, const char* end, float x, float y, float scale, ColorCodeStack& stack,
                        OnGlyph&& onGlyph, OnLineEnd&& onLineEnd) const
{
    Pen pen;
    pen.x = x;
    pen.y = y;
    while (p < end)
        LayOutStep(p, end, x, scale, stack, pen, onGlyph, onLineEnd);
    // The last line is reported even without a trailing newline.
    onLineEnd(pen.x);
}

void QVFont::MeasureText(Rect* out, const char* text, int32_t length, float scale) const
{
    if (!out)
        return;
    *out = Rect(0, 0, 0, 0);
    if (!m_loaded)
    {
        DebugLog("Error: Font not loaded!");
        return;
    }
    if (!text || length <= 0)
        return;

    ColorCodeStack stack;
    // m_loaded implies a successful parse, so m_colors holds at least one entry.
    stack.Push(m_colors[0]);
    float width = 0, height = 0;
    LayOutText(
        text, text + length, 0, 0, scale, stack,
        [&](const FontGlyph& glyph, float, float, int32_t line) {
            // In floating point: with a tall font and many lines the product leaves the int32 range.
            const float bottom = (float(line) * float(m_lineHeight) + float(glyph.height + glyph.yOffset)) * scale;
            if (bottom > height)
                height = bottom;
        },
        [&](float lineEnd) {
            // Width is the largest pen position at a line end, so trailing blanks and advances
            // count.
            if (lineEnd > width)
                width = lineEnd;
        });
    *out = Rect(0, 0, width, height);
}

void QVFont::MeasureTextString(Rect* out, const std::string& text, float scale) const
{
    MeasureText(out, text.data(), int32_t(text.size()), scale);
}

Vector2 QVFont::MeasureTextSize(const std::string& text, float scale) const
{
    Rect r;
    MeasureTextString(&r, text, scale);
    // MeasureText always starts the rectangle at 0, so its right and bottom edges are the size.
    return Vector2(r.right - r.left, r.bottom - r.top);
}

void QVFont::DrawString(float x, float y, const std::string& text, float scale, uint32_t color, ColorCodeStack* stack,
                        RenderBatcher* batcher)
{
    DrawStringInternal(x, y, text, scale, color, stack, batcher, false);
}

void QVFont::DrawStringSolid(float x, float y, const std::string& text, float scale, uint32_t color,
                             ColorCodeStack* stack, RenderBatcher* batcher)
{
    DrawStringInternal(x, y, text, scale, color, stack, batcher, true);
}

// Moves (x, y) from the alignment's anchor point of the text to its top-left corner.
static void MoveToTopLeft(const QVFont& font, float& x, float& y, const std::string& text, int32_t alignment,
                          float scale)
{
    // Alignment 0 means the position is already the top-left corner, and no measuring is needed.
    if (alignment == 0)
        return;
    const Vector2 offset = ComputeAlignmentOffset(font.MeasureTextSize(text, scale), alignment);
    x -= offset.x;
    y -= offset.y;
}

void QVFont::DrawStringAligned(float x, float y, const std::string& text, int32_t alignment, float scale,
                               uint32_t color, ColorCodeStack* stack, RenderBatcher* batcher)
{
    MoveToTopLeft(*this, x, y, text, alignment, scale);
    DrawString(x, y, text, scale, color, stack, batcher);
}

void QVFont::DrawStringAlignedSolid(float x, float y, const std::string& text, int32_t alignment, float scale,
                                    uint32_t color, ColorCodeStack* stack, RenderBatcher* batcher)
{
    MoveToTopLeft(*this, x, y, text, alignment, scale);
    DrawStringSolid(x, y, text, scale, color, stack, batcher);
}

static void PushStartColor(ColorCodeStack& stack, const std::vector<FontColorCode>& colors, uint32_t color)
{
    // A stack carried over from an earlier call keeps its colour; only an empty stack gets a start
    // colour.
    if (!stack.IsEmpty())
        return;
    // rest is the colour without its alpha byte. Pure white picks the font's first table colour;
    // any other colour is pushed as given, e.g. 0xFF0000FF pushes 0xFF000000.
    const uint32_t rest = color & 0xFFFFFF00;
    if (rest == kWhiteNoAlpha && !colors.empty())
        stack.Push(colors[0]);
    else
        stack.Push(FontColorCode{rest, '0'});
}

void QVFont::DrawStringInternal(float x, float y, const std::string& text, float scale, uint32_t color,
                                ColorCodeStack* stack, RenderBatcher* batcher, bool solid)
{
    DrawStringInternal(x, y, text.data(), text.data() + text.size(), scale, color, stack, batcher, solid);
}

void QVFont::DrawStringInternal(float x, float y, const char* begin, const char* end, float scale, uint32_t color,
                                ColorCodeStack* stack, RenderBatcher* batcher, bool solid)
{
    // The 2D view is set up even when nothing is drawn.
    EnterOrtho2D();
    if (!m_loaded)
        return;
    // A texture lost since loading is read again from the file before drawing.
    if (!m_surface.HasTexture())
        ReloadTexture();

    const uint32_t alpha = color & 0xFF;
    ColorCodeStack ownStack;
    ColorCodeStack& colors = stack ? *stack : ownStack;
    PushStartColor(colors, m_colors, color);
    // Without a batcher, glyphs are queued on the shared one.
    RenderBatcher& target = batcher ? *batcher : g_sharedBatcher;

    LayOutText(
        begin, end, x, y, scale, colors,
        [&](const FontGlyph& glyph, float penX, float penY, int32_t) {
            const float left = penX + float(glyph.xOffset) * scale;
            const float top = penY + float(glyph.yOffset) * scale;
            // Solid drawing uses the caller's colour for every glyph; codes are still consumed, so
            // a shared stack stays in step. Otherwise the alpha fills the low byte: start colour
            // 0xFF000000 with alpha 0x80 gives 0xFF000080.
            const uint32_t quadColor = solid ? color : colors.Top().color + alpha;
            target.AddQuad(&m_surface, left, top, left + float(glyph.width) * scale, top + float(glyph.height) * scale,
                           float(glyph.x), float(glyph.y), float(glyph.x + glyph.width), float(glyph.y + glyph.height),
                           quadColor);
        },
        [](float) {});
}

void QVFont::AdvanceColorState(const std::string& text, uint32_t color, ColorCodeStack* stack) const
{
    // Without a caller's stack there is no state to carry.
    if (!stack)
        return;
    PushStartColor(*stack, m_colors, color);
    const char* p = text.data();
    const char* end = p + text.size();
    // Only codes are handled, so the stack ends as drawing the text would leave it.
    while (p < end)
    {
        if (!ConsumeColorCode(p, end, *stack))
            p++;
    }
}

int32_t QVFont::CountCharsThatFit(float width, const std::string& text, float scale) const
{
    // A width of zero or less fits nothing.
    if (width <= 0)
        return 0;
    ColorCodeStack stack;
    // An unloaded font has no table, so a default entry stands at the bottom.
    stack.Push(m_colors.empty() ? FontColorCode() : m_colors[0]);
    float sum = 0;
    bool previousGlyph = false;
    const char* begin = text.data();
    const char* p = begin;
    const char* end = p + text.size();
    while (p < end)
    {
        // Colour codes count as characters with no width.
        if (ConsumeColorCode(p, end, stack))
            continue;
        const uint8_t c = uint8_t(*p);
        float advance = 0;
        // A newline has no width and ends the kerning pair, but sum is not reset: widths add up
        // across lines.
        if (c == '\n')
        {
            previousGlyph = false;
        }
        else if (c == ' ' && !m_hasSpaceGlyph)
        {
            advance = float(m_blankAdvance) * scale;
        }
        else if (const FontGlyph* glyph = GetGlyph(c))
        {
            if (previousGlyph)
                advance += float(GetKerning(uint8_t(p[-1]), c)) * scale;
            advance += GlyphAdvance(*glyph) * scale;
            previousGlyph = true;
        }
        // Reaching the width exactly counts as not fitting. Example: width 30 and advances of 10
        // give 20 after two bytes; the third reaches 30, so the result is 2.
        if (sum + advance >= width)
            return int32_t(p - begin);
        sum += advance;
        p++;
    }
    // The whole text fits.
    return int32_t(text.size());
}

void QVFont::NextWrappedLine(const std::string& text, size_t& cursor, float boundsX, float scale, float& widest,
                             size_t& lineStart, size_t& lineLength) const
{
    const size_t size = text.size();
    lineStart = cursor;
    lineLength = 0;
    if (cursor >= size)
        return;
    // A newline at the cursor makes an empty line and is skipped.
    if (text[cursor] == '\n')
    {
        cursor++;
        return;
    }

    if (!m_loaded)
        DebugLog("Error: Font not loaded!");
    // The line is text[lineStart, lineStart + lineLength), measured as it grows: the walk goes on from where it
    // stopped, so a line costs time in proportion to its length. A trailing "`" waits for the byte after it,
    // which decides what it is.
    ColorCodeStack stack;
    if (!m_colors.empty())
        stack.Push(m_colors[0]);
    Pen pen;
    const char* line = text.data() + lineStart;
    size_t walked = 0;
    size_t breakPoint = std::string::npos;
    while (cursor < size)
    {
        if (text[cursor] == '\n')
        {
            cursor++;
            break;
        }
        cursor++;
        lineLength = cursor - lineStart;
        // A backtick after the current byte is added together with the byte after it on the next
        // pass, so a code is measured only once it is complete.
        if (cursor < size && text[cursor] == '`')
        {
            cursor++;
            lineLength = cursor - lineStart;
            continue;
        }
        const char* p = line + walked;
        const char* end = line + lineLength;
        // Stops before a backtick that is, so far, the last byte of the line.
        while (p < end && !(*p == '`' && p + 1 == end))
            LayOutStep(
                p, end, 0, scale, stack, pen, [](const FontGlyph&, float, float, int32_t) {}, [](float) {});
        // walked and the pen keep their state between passes, so each byte is laid out once.
        walked = size_t(p - line);
        // An unloaded font measures 0 and so never wraps.
        const float w = m_loaded && pen.x > 0 ? pen.x : 0;
        if (w > boundsX)
        {
            // At a remembered blank, the line ends before it and the next line starts just after
            // it; the blank belongs to neither line.
            if (breakPoint != std::string::npos)
            {
                lineLength = breakPoint - lineStart;
                cursor = breakPoint + 1;
            }
            else if (lineLength > 1)
            {
                // The last character starts the next line.
                lineLength--;
                // The cursor steps back, so the dropped byte is read again for the next line.
                cursor--;
            }
            // A single character wider than the bound still makes a line, so wrapping always ends.
            break;
        }
        // Only widths within the bound reach widest.
        if (w > widest)
            widest = w;
        // A blank right after the current byte is remembered as the latest break point.
        if (cursor < size && text[cursor] == ' ')
            breakPoint = cursor;
    }
}

std::string QVFont::TakeWrappedLine(const std::string& text, size_t& cursor, float boundsX, float scale,
                                    float& widest) const
{
    size_t start = 0, length = 0;
    NextWrappedLine(text, cursor, boundsX, scale, widest, start, length);
    // The line's bytes as a copy; a skipped newline or break blank is not included.
    return text.substr(start, length);
}

bool QVFont::WrapIntoLines(float boundsX, const std::string& text, float scale, Vector2& sizeOut) const
{
    sizeOut = Vector2(0, 0);
    m_wrappedLines.clear();
    // Only a bound of exactly 0 is refused.
    if (boundsX == 0)
    {
        ReportError("MeasureTextAndAddByLinesIntoDeque: Can't word wrap with boundsX being 0!");
        return false;
    }
    size_t cursor = 0;
    float widest = 0;
    while (cursor < text.size())
    {
        size_t start = 0, length = 0;
        // Each call moves the cursor forward by at least one byte, so the loop ends.
        NextWrappedLine(text, cursor, boundsX, scale, widest, start, length);
        m_wrappedLines.push_back(WrappedLine{start, length});
    }
    // Height counts every line, empty ones too: 3 lines at line height 20 and scale 0.5 give 30.
    sizeOut = Vector2(widest, scale * float(m_lineHeight) * float(m_wrappedLines.size()));
    return true;
}

void QVFont::MeasureTextAndAddByLinesIntoDeque(float boundsX, const std::string& text, std::deque<std::string>* lines,
                                               float scale, Vector2& sizeOut) const
{
    if (!WrapIntoLines(boundsX, text, scale, sizeOut) || !lines)
        return;
    for (const WrappedLine& line : m_wrappedLines)
        lines->push_back(text.substr(line.start, line.length));
}

Vector2 QVFont::DrawWrappedInRect(Vector2* sizeOut, RectInt& rect, const std::string& text, bool centerLines,
                                  bool centerVertically, uint32_t color, float scale, bool measureOnly)
{
    Vector2 size;
    // The width is taken in 64 bits so that extreme edges cannot overflow.
    const int64_t width = int64_t(rect.right) - rect.left;
    WrapIntoLines(float(width), text, scale, size);
    if (sizeOut)
        *sizeOut = size;
    if (measureOnly)
        return size;
    if (centerVertically)
        rect.top = SaturateToInt32(rect.top + (int64_t(rect.bottom) - rect.top - TruncateToInt32(size.y)) / 2);

    // One stack serves all lines, so colours carry from line to line. It starts empty, so the
    // first line pushes the start colour.
    ColorCodeStack stack;
    for (const WrappedLine& line : m_wrappedLines)
    {
        const char* begin = text.data() + line.start;
        int32_t x = rect.left;
        if (centerLines)
        {
            Rect lineSize;
            MeasureText(&lineSize, begin, int32_t(line.length), scale);
            // The line is centred in the rectangle: left 0, width 200 and a line width of 120 give
            // x = 40.
            x = SaturateToInt32(rect.left + (width - TruncateToInt32(lineSize.right - lineSize.left)) / 2);
        }
        DrawStringInternal(float(x), float(rect.top), begin, begin + line.length, scale, color, &stack, nullptr,
                           false);
        // rect.top is left below the last line, and the caller's rectangle keeps that change.
        rect.top = SaturateToInt32(int64_t(rect.top) + TruncateToInt32(scale * float(m_lineHeight)));
    }
    return size;
}
