// A font file and text laid out with it: measuring, fitting and word wrapping, also with extreme font values
// and scales. Input: uint16 font size, the font file, a float scale, a box (four int32), then the text.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>

#include "vantor/core/ByteReader.h"
#include "vantor/core/MathTypes.h"
#include "vantor/media/QVFont.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 20)
        return 0;
    ByteReader in(data, size);
    const uint16_t fontSize = in.ReadU16();
    const uint8_t* font = in.Take(fontSize);
    const float scale = in.ReadF32();
    RectInt box;
    box.left = in.ReadI32();
    box.top = in.ReadI32();
    box.right = in.ReadI32();
    box.bottom = in.ReadI32();
    if (in.Failed())
        return 0;
    const size_t textLength = in.Remaining();
    const std::string text(reinterpret_cast<const char*>(in.Take(textLength)), textLength);

    QVFont qvFont;
    if (!qvFont.LoadFromMemory(font, fontSize))
        return 0;
    Rect r;
    qvFont.MeasureTextString(&r, text, scale);
    qvFont.CountCharsThatFit(100.0f, text, scale);
    std::deque<std::string> lines;
    Vector2 wrapped;
    qvFont.MeasureTextAndAddByLinesIntoDeque(200.0f, text, &lines, scale, wrapped);
    if (box.right - int64_t(box.left) != 0)
        qvFont.DrawWrappedInRect(nullptr, box, text, true, true, 0xFFFFFFFF, scale, false);
    return 0;
}
