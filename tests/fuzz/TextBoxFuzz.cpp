// Feeds arbitrary bytes as a text box's text (server dialogs show outside text there): wrapped at a fuzzed
// width, revealed at a fuzzed time in a fuzzed style and rendered into the shared batcher.
//
// Input: int16 wrap width, uint16 milliseconds since the text was set, uint8 style, uint8 text alignment,
// then the text.

#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/services/TestApp.h"
#include "tools/common/QVFontWriter.h"
#include "tools/common/QVTexWriter.h"
#include "tools/common/RasterImage.h"
#include "vantor/core/BaseApp.h"
#include "vantor/core/ByteReader.h"
#include "vantor/core/Entity.h"
#include "vantor/core/Logging.h"
#include "vantor/gui/TextBoxRenderComponent.h"
#include "vantor/media/QVFont.h"
#include "vantor/media/RenderBatcher.h"
#include "vantor/platform/Ortho2D.h"
#include "vantor/platform/ScreenScaling.h"

namespace
{
// A small font with colour codes, drawn from a white glyph image.
std::vector<uint8_t> MakeFont()
{
    QVFontData font;
    font.lineHeight = 20;
    font.firstChar = 32;
    font.endChar = 127;
    font.blankAdvance = 10;
    for (int c = font.firstChar; c < font.endChar; c++)
    {
        QVFontGlyph g;
        g.width = 10;
        g.height = 14;
        g.yOffset = 3;
        g.advance = 10;
        font.glyphs.push_back(g);
    }
    font.colors.push_back(QVFontColor{FontColorWord(250, 240, 230), 'o'});
    font.colors.push_back(QVFontColor{FontColorWord(255, 0, 0), '4'});
    RasterImage glyphs(16, 16, 4);
    glyphs.pixels.assign(glyphs.pixels.size(), 255);
    std::string error;
    BuildQVTex(glyphs, false, &font.glyphImage, &error);
    std::vector<uint8_t> out;
    BuildQVFont(font, &out, &error);
    return out;
}

void DiscardLog(const char*) {}

// A hidden window's GL context for the font's texture; without a display the text is still wrapped.
bool SetUpOnce()
{
    SetDebugOutputSink(&DiscardLog);
    InstallManualClock(1000.0);
    if (SDL_Init(SDL_INIT_VIDEO) == 0)
    {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
        if (SDL_Window* window = SDL_CreateWindow("fuzz", 0, 0, 256, 256, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN))
            SDL_GL_CreateContext(window);
    }
    BaseApp* app = CreateTestApp();
    SetScreenSizeAndOrientation(256, 256, 3);
    EnterOrtho2D();
    const std::vector<uint8_t> font = MakeFont();
    app->GetFont(0)->LoadFromMemory(font.data(), int32_t(font.size()));
    app->UpdateFrame();
    return true;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = SetUpOnce();
    (void)ready;
    ByteReader reader(data, size);
    const int16_t width = static_cast<int16_t>(reader.ReadU16());
    const uint16_t elapsedMs = reader.ReadU16();
    const uint8_t style = reader.ReadU8();
    const uint8_t alignment = reader.ReadU8();
    if (reader.Failed())
        return 0;
    const std::string text(reinterpret_cast<const char*>(data) + reader.Offset(), reader.Remaining());

    TestApp* app = GetTestApp();
    Entity entity("fuzz");
    entity.GetVar("size2d")->Assign(Vector2(static_cast<float>(width), 0));
    entity.GetVar("timingSystem")->Assign(uint32_t(0));
    auto* box = new TextBoxRenderComponent();
    box->GetVar("style")->Assign(uint32_t(style % 3));
    box->GetVar("textAlignment")->Assign(uint32_t(alignment % 6));
    entity.AttachComponent(box);
    box->GetVar("text")->Assign(text);

    AdvanceManualClock(elapsedMs / 2);
    app->UpdateFrame();
    VariantList list{Variant(Vector2(0, 0))};
    (*entity.GetFunction("OnRender"))(&list);
    AdvanceManualClock(elapsedMs - elapsedMs / 2);
    app->UpdateFrame();
    (*entity.GetFunction("OnRender"))(&list);
    GetSharedBatcher().Flush();
    return 0;
}
