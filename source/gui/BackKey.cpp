/*
 * Routes the Back key through a state variable kept on each screen that takes it.
 * InstallBackKeyOwner hooks the app's input; on a Back CharTyped message the entity tree is
 * searched from the top for the first entity not marked for deletion whose state is 1, and that
 * entity's "OnBackKey" function runs. GiveUpBackKey moves a screen to state 2, which the search
 * skips but OtherBackKeyScreenShows still counts as showing.
 */
#include "source/gui/BackKey.h"

#include <vector>

#include "source/gui/MenuBlocks.h"
#include "vantor/core/BaseApp.h"
#include "vantor/core/Entity.h"
#include "vantor/core/MessageTypes.h"
#include "vantor/core/Services.h"
#include "vantor/core/Variant.h"
#include "vantor/gui/EntityHelpers.h"
#include "vantor/gui/InputList.h"

namespace
{
// Entity variable of a screen that took the key: 1 while it answers, 2 while it leaves.
const char* kStateVar = "backKeyOwner";
const char* kActionFunction = "OnBackKey";
const uint32_t kAnswers = 1;
const uint32_t kLeaving = 2;

uint32_t StateOf(const Entity* entity)
{
    Variant* state = const_cast<Entity*>(entity)->GetVariantDB()->FindVariable(kStateVar);
    // A missing variable or one of another kind reads as 0: the entity never took the key.
    return state && state->GetKind() == Variant::Kind::Uint32 ? state->GetUint32() : 0;
}

// The last drawn entity first, as input reaches them: children from the last, each before its parent.
Entity* TopmostAnswering(Entity* entity)
{
    // An entity marked for deletion hides its whole subtree, so children of a screen being removed
    // never answer.
    if (entity->IsMarkedForDeletion())
        return nullptr;
    const std::vector<Entity*>& children = entity->GetChildren();
    for (auto it = children.rbegin(); it != children.rend(); ++it)
    {
        if (Entity* found = TopmostAnswering(*it))
            return found;
    }
    return StateOf(entity) == kAnswers ? entity : nullptr;
}

bool AnyShowing(const Entity* entity, const Entity* except)
{
    // Only the excepted entity itself is skipped; its descendants are still checked.
    if (entity != except && !entity->IsMarkedForDeletion() && StateOf(entity) != 0)
        return true;
    for (const Entity* child : entity->GetChildren())
    {
        if (AnyShowing(child, except))
            return true;
    }
    return false;
}

// A pointer compared, never followed: the entity may be gone.
bool IsInTree(Entity* tree, const Entity* entity)
{
    std::vector<Entity*> all;
    // The button is searched for in the live tree, so one already removed from the screen is never
    // clicked.
    tree->CollectDescendants(all);
    for (const Entity* e : all)
    {
        if (e == entity)
            return true;
    }
    return false;
}

void OnTypedKey(VariantList* list)
{
    if (InputMessageType(list) != static_cast<int32_t>(MessageType::CharTyped) ||
        InputUint32(list, 2) != kVirtualKeyBack)
        return;
    BaseApp* app = BaseAppInstance();
    if (Entity* owner = TopmostAnswering(app->GetEntityRoot()))
    {
        VariantList none;
        (*owner->GetFunction(kActionFunction))(&none);
    }
}
}  // namespace

void TakeBackKey(Entity* screen, const std::function<void()>& action)
{
    if (!screen)
        return;
    screen->GetVar(kStateVar)->Assign(kAnswers);
    // The lambda holds its own copy of action, so the caller's function object need not outlive
    // this call.
    screen->GetFunction(kActionFunction)->Connect([action](VariantList*) { action(); });
}

void TakeBackKeyWithButton(Entity* screen, Entity* button)
{
    if (!screen || !button)
        return;
    TakeBackKey(screen, [screen, button] {
        // Only while the button is still part of the screen.
        if (IsInTree(screen, button))
            SimulateClick(button, 0);
    });
}

void GiveUpBackKey(Entity* screen)
{
    // Only an answering screen moves to leaving; a screen that never took the key stays at 0 and
    // does not start to count as showing.
    if (screen && StateOf(screen) == kAnswers)
        screen->GetVar(kStateVar)->Assign(kLeaving);
}

bool OtherBackKeyScreenShows(const Entity* except)
{
    BaseApp* app = GetLiveBaseApp();
    return app && AnyShowing(app->GetEntityRoot(), except);
}

void InstallBackKeyOwner(Entity* holder)
{
    if (holder)
        holder->Connect(BaseAppInstance()->onInput, [](VariantList* list) { OnTypedKey(list); });
}
