// Feeds arbitrary text as a server dialog's description: parsed into records (whose limits are checked), built
// into a dialog over a headless entity tree with a small font, answered with its reply text and closed.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/fuzz/FuzzApp.h"
#include "source/gui/DialogDescription.h"
#include "source/gui/DialogReply.h"
#include "source/gui/GenericDialog.h"
#include "tests/support/FakeBackend.h"
#include "vantor/core/BaseApp.h"
#include "vantor/core/Entity.h"
#include "vantor/core/MessageManager.h"
#include "vantor/core/Services.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Inputs over 64 KiB are skipped.
    if (size > 1 << 16)
        return 0;
    // The backend and the app are made on the first input and then reused by every later input.
    static FakeBackend* backend = new FakeBackend();
    (void)backend;
    static BaseApp* app = StartFuzzApp(1024, 768, 2);
    const std::string text(reinterpret_cast<const char*>(data), size);

    const DialogDescription parsed = ParseDialogDescription(text);
    bool ended = false;
    for (const DialogItem& item : parsed.m_items)
    {
        // Each text-input item must have a maximum length within the allowed bounds, and a
        // description may hold at most one End item.
        if (item.m_kind == DialogItemKind::TextInput &&
            (item.m_maxLength < kMinDialogInputLength || item.m_maxLength > kMaxDialogInputLength))
            std::abort();
        if (item.m_kind == DialogItemKind::End)
        {
            if (ended)
                std::abort();
            ended = true;
        }
    }

    Entity* parent = app->GetEntityRoot()->AddChild(new Entity("WorldSpecificGUI"));
    Entity* dialog = CreateGenericDialog(parent, text);
    Entity* content = dialog ? dialog->FindEntityByName("scroll_child") : nullptr;
    // The built dialog must exist and contain a "scroll_child" entity.
    if (!content)
        std::abort();
    const std::string reply = MakeDialogReplyText(content);
    // The reply must begin with the 33 characters of the action and dialog_name prefix.
    if (reply.compare(0, 33, "action|dialog_return\ndialog_name|") != 0)
        std::abort();
    // The clock moves 300 ms before the frame, so work that waits on time runs.
    FuzzClockMs() += 300;
    app->UpdateFrame();
    CloseGenericDialog(content, true);
    // Pending messages are dropped and the dialog's parent is detached, so the next input starts
    // from an empty GUI.
    MessageManagerInstance()->DeleteAllMessages();
    app->GetEntityRoot()->DetachChild(parent, true);
    return 0;
}
