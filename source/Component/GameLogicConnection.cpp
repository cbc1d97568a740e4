#include "source/Component/GameLogicComponent.h"

// The game logic as the connection's listener: the retries it schedules for the connection attempt, the
// player's part of the logon text, and the calls it posts for later on behalf of an attempt.

#include "source/App.h"
#include "source/net/ConnectFlow.h"
#include "source/net/LogonText.h"
#include "vantor/core/Logging.h"
#include "vantor/core/MessageManager.h"
#include "vantor/core/Services.h"
#include "vantor/core/Variant.h"

namespace
{
// Arguments that fit in the call list after the attempt and the function name.
constexpr int kMaxLaterArguments = VariantList::kEntryCount - 2;

// Save variables as they are stored; an unset one is 0 or the empty text (and is not created).
uint32_t SavedUint32(App& app, const std::string& key)
{
    const Variant* value = app.GetSaveVars().FindVariable(key);
    return value && value->GetKind() == Variant::Kind::Uint32 ? value->GetUint32() : 0;
}

std::string SavedText(App& app, const std::string& key)
{
    const Variant* value = app.GetSaveVars().FindVariable(key);
    return value && value->GetKind() == Variant::Kind::String ? value->GetString() : std::string();
}
}  // namespace

void GameLogicComponent::OnConnectTimedOut(uint32_t retryMs) { CallForAttempt(retryMs, "OnReconnect", VariantList()); }

void GameLogicComponent::OnConnectionLost(uint32_t retryMs)
{
    SlideToolBar(false);
    CallForAttempt(retryMs, "OnReconnect", VariantList());
}

void GameLogicComponent::FillLogonDetails(LogonDetails& details)
{
    App* app = AppInstance();
    if (!app)
        return;
    details.accountBox = SavedUint32(*app, "krellid_checkbox") != 0;
    if (details.accountBox)
    {
        details.accountName = SavedText(*app, "krellid_name");
        details.accountPassword = SavedText(*app, "krellid_password");
    }
    details.requestedName = SavedText(*app, "name");
    details.gameVersion = app->GetVersion();
}

int32_t GameLogicComponent::GetDeviceIdOverride()
{
    App* app = AppInstance();
    return app ? app->GetDeviceIdOverride() : 0;
}

void GameLogicComponent::CallForAttempt(uint32_t delayMs, const std::string& name, const VariantList& arguments)
{
    MessageManager* messages = MessageManagerInstance();
    if (!messages)
        return;
    VariantList call{Variant(GetConnectionAttempt()), Variant(name)};
    for (int i = 0; i < kMaxLaterArguments; i++)
        call.Get(i + 2) = arguments.Get(i);
    messages->CallComponentFunctionLater(this, delayMs, kAttemptCallFunction, &call, GetPreferredTiming());
}

void GameLogicComponent::OnAttemptCallDue(VariantList* list)
{
    if (!list)
        return;
    const uint32_t attempt = list->Get(0).GetUint32();
    const std::string name = list->Get(1).GetString();
    if (!IsConnectionAttemptLive(attempt))
    {
        DebugLog("Dropping %s of ended connection attempt %u", name.c_str(), attempt);
        return;
    }
    VariantList arguments;
    list->CopyTailTo(arguments, 2);
    (*GetFunction(name))(&arguments);
}
