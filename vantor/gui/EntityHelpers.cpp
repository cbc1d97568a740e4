/*
 * Feeds synthetic touches to entities. SimulateClick sends a start and then an end through
 * SendFakeTouch, which either queues "OnInput" on the message manager or primes the fake finger's
 * touch slot before calling "OnInput" directly.
 */
#include "vantor/gui/EntityHelpers.h"

#include "vantor/core/BaseApp.h"
#include "vantor/core/Entity.h"
#include "vantor/core/MessageManager.h"
#include "vantor/core/Services.h"
#include "vantor/core/Variant.h"

namespace
{
// Fake touches use the last slot, which the window layer never fills.
const uint32_t kFakeFinger = 11;
}  // namespace

void SendFakeTouch(Entity* entity, float messageType, float x, float y, uint32_t delayMs)
{
    if (!entity)
        return;
    VariantList list(Variant(messageType), Variant(Vector2(x, y)), Variant(kFakeFinger));
    if (delayMs != 0)
    {
        MessageManagerInstance()->CallEntityFunctionLater(entity, delayMs, "OnInput", &list, GetPreferredTiming());
        return;
    }
    // The slot is cleared of any earlier claim and set down at the point first, so the handlers
    // see a fresh, unclaimed touch.
    TouchSlot* slot = BaseAppInstance()->GetTouchSlot(static_cast<int32_t>(kFakeFinger));
    slot->MarkHandled(false, nullptr);
    slot->SetDown(true);
    slot->SetPosition(Vector2(x, y));
    entity->CallFunctionRecursively("OnInput", &list);
}

void SimulateClick(Entity* entity, uint32_t delayMs)
{
    if (!entity)
        return;
    const Vector2 pos = entity->GetVar("pos2d")->GetVector2();
    SendFakeTouch(entity, 0.0f, pos.x, pos.y, delayMs);
    SendFakeTouch(entity, 1.0f, pos.x, pos.y, delayMs);
}
