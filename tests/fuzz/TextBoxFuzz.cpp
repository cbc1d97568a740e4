// Feeds arbitrary bytes as a text box's text (server dialogs show outside text there): wrapped at a fuzzed
// width, revealed at a fuzzed time in a fuzzed style and rendered into the shared batcher.
//
// Input: int16 wrap width, uint16 milliseconds since the text was set, uint8 style, uint8 text alignment,
// then the text.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/fuzz/FuzzApp.h"
#include "vantor/core/BaseApp.h"
#include "vantor/core/ByteReader.h"
#include "vantor/core/Entity.h"
#include "vantor/core/MessageManager.h"
#include "vantor/core/Services.h"
#include "vantor/gui/TextBoxRenderComponent.h"
#include "vantor/media/RenderBatcher.h"
#include "tests/support/FakeBackend.h"

namespace
{
BaseApp* SetUpOnce()
{
    BaseApp* app = StartFuzzApp(256, 256, 1);
    app->UpdateFrame();
    return app;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 16)
        return 0;
    // The platform services (desktop size, files) answer from the fake backend.
    static FakeBackend* backend = new FakeBackend();
    (void)backend;
    static BaseApp* app = SetUpOnce();
    ByteReader reader(data, size);
    const int16_t width = static_cast<int16_t>(reader.ReadU16());
    const uint16_t elapsedMs = reader.ReadU16();
    const uint8_t style = reader.ReadU8();
    const uint8_t alignment = reader.ReadU8();
    if (reader.Failed())
        return 0;
    const std::string text(reinterpret_cast<const char*>(data) + reader.Offset(), reader.Remaining());

    Entity entity("fuzz");
    entity.GetVar("size2d")->Assign(Vector2(static_cast<float>(width), 0));
    entity.GetVar("timingSystem")->Assign(uint32_t(0));
    auto* box = new TextBoxRenderComponent();
    box->GetVar("style")->Assign(uint32_t(style % 3));
    box->GetVar("textAlignment")->Assign(uint32_t(alignment % 6));
    entity.AttachComponent(box);
    box->GetVar("text")->Assign(text);

    FuzzClockMs() += elapsedMs / 2;
    app->UpdateFrame();
    VariantList list{Variant(Vector2(0, 0))};
    (*entity.GetFunction("OnRender"))(&list);
    FuzzClockMs() += elapsedMs - elapsedMs / 2;
    app->UpdateFrame();
    (*entity.GetFunction("OnRender"))(&list);
    GetSharedBatcher().Flush();
    MessageManagerInstance()->DeleteAllMessages();
    return 0;
}
