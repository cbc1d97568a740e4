// Word wrapping measures as it goes: wrapping a text ten times as long should cost about ten times as much, not a
// hundred times. Prints the cost of wrapping 6,000 characters against 600, both laid out in one wide box (each
// text makes a single long line, where re-measuring the line after every character would show).
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "vantor/core/MathTypes.h"
#include "vantor/media/QVFont.h"

namespace
{

void Put16(std::vector<uint8_t>& out, size_t at, int16_t value)
{
    out[at] = uint8_t(value);
    out[at + 1] = uint8_t(uint16_t(value) >> 8);
}

void Append32(std::vector<uint8_t>& out, uint32_t value)
{
    for (int i = 0; i < 4; i++)
        out.push_back(uint8_t(value >> (8 * i)));
}

// A font of glyphs ' ' to '~', each 6 wide, with a 4 x 4 image.
std::vector<uint8_t> MakeFont()
{
    const int16_t first = 32, end = 127;
    std::vector<uint8_t> font(QVFont::kHeaderSize, 0);
    std::memcpy(font.data(), "QVFONT", 6);
    Put16(font, 10, 12);
    Put16(font, 18, first);
    Put16(font, 20, end);
    Put16(font, 22, 4);
    for (int16_t c = first; c < end; c++)
    {
        std::vector<uint8_t> glyph(QVFont::kGlyphRecordSize, 0);
        Put16(glyph, 4, 6);
        Put16(glyph, 6, 8);
        Put16(glyph, 28, 6);
        font.insert(font.end(), glyph.begin(), glyph.end());
    }
    // A 4 x 4 32-bit bitmap.
    const uint32_t pixelBytes = 4 * 4 * 4;
    const size_t start = font.size();
    font.push_back('B');
    font.push_back('M');
    Append32(font, 14 + 40 + pixelBytes);
    Append32(font, 0);
    Append32(font, 14 + 40);
    Append32(font, 40);
    Append32(font, 4);
    Append32(font, 4);
    font.push_back(1);
    font.push_back(0);
    font.push_back(32);
    font.push_back(0);
    for (int i = 0; i < 6; i++)
        Append32(font, 0);
    font.resize(start + 14 + 40 + pixelBytes, 0xFF);
    return font;
}

std::string Words(size_t length)
{
    std::string text;
    while (text.size() < length)
        text += "wrap ";
    text.resize(length);
    return text;
}

// Seconds to wrap the text `times` times.
double WrapSeconds(const QVFont& font, const std::string& text, int times)
{
    const auto start = std::chrono::steady_clock::now();
    size_t lines = 0;
    for (int i = 0; i < times; i++)
    {
        std::deque<std::string> wrapped;
        Vector2 size;
        font.MeasureTextAndAddByLinesIntoDeque(1e9f, text, &wrapped, 1.0f, size);
        lines += wrapped.size();
    }
    const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
    if (lines != size_t(times))
        std::printf("unexpected line count %zu\n", lines);
    return spent.count();
}

}  // namespace

int main()
{
    const std::vector<uint8_t> bytes = MakeFont();
    QVFont font;
    if (!font.LoadFromMemory(bytes.data(), int32_t(bytes.size())))
    {
        std::printf("font did not load\n");
        return 1;
    }
    const int times = 200;
    WrapSeconds(font, Words(600), times);  // warm up
    const double shortText = WrapSeconds(font, Words(600), times);
    const double longText = WrapSeconds(font, Words(6000), times);
    std::printf("wrap 6000 chars / wrap 600 chars: %.1f (about 10 when wrapping is linear, 100 when quadratic)\n",
                longText / shortText);
    return 0;
}
