// Arbitrary bytes as the input of a text field (typed characters and pasted texts) and as the lines of a
// scrolling log display, with frame updates between them.
//
// Input: one settings byte (bit 0 filtering, bit 1 masked, bits 2-5 the length limit), then operations, each
// an operation byte and its data: 0 a typed character (uint32), 1 a paste (uint16 length and bytes), 2 a log
// line (the same), 3 a frame update, 4 a drag step on the log display (float), 5 new display width (float).

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "vantor/core/BaseApp.h"
#include "vantor/core/ByteReader.h"
#include "vantor/core/Console.h"
#include "vantor/core/Entity.h"
#include "vantor/core/MessageManager.h"
#include "vantor/gui/InputTextRenderComponent.h"
#include "vantor/gui/LogDisplayComponent.h"
#include "vantor/core/Services.h"
#include "vantor/platform/PlatformState.h"
#include "vantor/platform/ProgramPaths.h"
#include "vantor/platform/ScreenScaling.h"

namespace
{
std::string g_folder;

void RemoveFolder() { std::filesystem::remove_all(g_folder); }
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // A private program folder for the log.
    char folder[] = "/tmp/vantor-fuzz-XXXXXX";
    if (!mkdtemp(folder))
        abort();
    g_folder = folder;
    atexit(RemoveFolder);
    SetProgramDirectoryOverride(g_folder + "/");
    BaseAppInstance();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 16)
        return 0;
    BaseApp* app = BaseAppInstance();
    ResetScreenState();
    ResetPlatformState();
    ByteReader in(data, size);
    const uint8_t settings = in.ReadU8();

    Entity* root = app->GetEntityRoot();
    Entity* fieldEntity = root->AddChild(new Entity("field"));
    InputTextRenderComponent* field = new InputTextRenderComponent();
    field->GetVar("filtering")->Assign(uint32_t(settings & 1));
    field->GetVar("visualStyle")->Assign(uint32_t((settings >> 1) & 1));
    field->GetVar("inputLengthMax")->Assign(uint32_t((settings >> 2) & 0x0F) * 4);
    fieldEntity->AttachComponent(field);
    field->GetFunction("ActivateKeyboard")->operator()(nullptr);

    Console console;
    Entity* logEntity = root->AddChild(new Entity("log"));
    logEntity->GetVar("size2d")->Assign(Vector2(200, 100));
    LogDisplayComponent* log = new LogDisplayComponent();
    logEntity->AttachComponent(log);
    log->SetConsole(&console);
    log->GetVar("enableScrolling")->Assign(uint32_t(1));

    while (!in.AtEnd())
    {
        const uint8_t op = in.ReadU8();
        if (op == 0)
        {
            VariantList list(Variant(static_cast<float>(MessageType::CharTyped)), Variant(Vector2(0, 0)),
                             Variant(in.ReadU32()));
            fieldEntity->GetFunction("OnInput")->operator()(&list);
        }
        else if (op == 1 || op == 2)
        {
            const std::string text = in.ReadShortText();
            if (in.Failed())
                break;
            if (op == 1)
            {
                VariantList list(Variant(static_cast<float>(MessageType::PasteText)), Variant(Vector2(0, 0)),
                                 Variant(text));
                fieldEntity->GetFunction("OnInput")->operator()(&list);
            }
            else
            {
                VariantList list{Variant(text)};
                log->GetFunction("AddLine")->operator()(&list);
            }
        }
        else if (op == 3)
        {
            fieldEntity->GetFunction("OnUpdate")->operator()(nullptr);
            logEntity->GetFunction("OnUpdate")->operator()(nullptr);
        }
        else if (op == 4)
        {
            EntityComponent* drag = logEntity->FindComponentByName("TouchDrag");
            VariantList list(Variant(drag), Variant(Vector2(0, in.ReadF32())));
            if (drag)
                drag->GetFunction("OnTouchDragUpdate")->operator()(&list);
        }
        else if (op == 5)
        {
            logEntity->GetVar("size2d")->Assign(Vector2(in.ReadF32(), 100));
        }
    }
    root->DeleteAllChildren();
    app->GetPlatformMessages().clear();
    return 0;
}
