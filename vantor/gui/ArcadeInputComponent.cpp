/*
 * Keeps four direction keys (left, right, up, down) pressed or released, and turns direction
 * requests from gamepads, a trackball and key bindings into key events. Each press carries a
 * release time, and OnUpdate releases keys whose time has passed, so a direction that is not
 * pressed again lets go by itself. Key bindings map an incoming raw key to an output key:
 * direction outputs drive the four keys, while other outputs are tracked as held and may be sent
 * on again as raw keys. Every event goes to the output entity's "OnArcadeInput" function when one
 * is set, and otherwise to the app's onArcadeInput signal.
 */
#include "vantor/gui/ArcadeInputComponent.h"

#include <algorithm>

#include "vantor/core/BaseApp.h"
#include "vantor/core/Entity.h"
#include "vantor/core/KeyCodes.h"
#include "vantor/core/Logging.h"
#include "vantor/core/MessageTypes.h"
#include "vantor/core/Services.h"
#include "vantor/core/TextUtils.h"
#include "vantor/core/Variant.h"
#include "vantor/gui/InputList.h"

namespace
{
// Release times are set and compared against this clock.
uint32_t Now() { return GetTickMs(TimingSystem::System); }

// Direction index of a key code, in m_keys' order; -1 when it is not an arrow key.
int DirectionOfKey(uint32_t keyCode)
{
    switch (keyCode)
    {
    case VirtualKey::Left:
        return 0;
    case VirtualKey::Right:
        return 1;
    case VirtualKey::Up:
        return 2;
    case VirtualKey::Down:
        return 3;
    default:
        return -1;
    }
}
}  // namespace

ArcadeInputComponent::ArcadeInputComponent()
{
    SetName("ArcadeInput");
    // The index order matches GamepadArcadeTarget: 0 left, 1 right, 2 up, 3 down.
    m_keys[0].keyCode = VirtualKey::Left;
    m_keys[1].keyCode = VirtualKey::Right;
    m_keys[2].keyCode = VirtualKey::Up;
    m_keys[3].keyCode = VirtualKey::Down;
}

ArcadeInputComponent::~ArcadeInputComponent()
{
    // The output-entity watch is not one of the receiver's connections, and its handler captures
    // this, so it is cut here.
    m_outputDestroyed.disconnect();
    m_bindings.clear();
}

void ArcadeInputComponent::OnAttach(Entity* parent)
{
    EntityComponent::OnAttach(parent);
    BaseApp* app = BaseAppInstance();
    // Hooks the app-wide update, trackball and raw-key signals first, then the entity functions
    // that other components call by name.
    Connect(app->onUpdate, 1, this, &ArcadeInputComponent::OnUpdate);
    Connect(app->onTrackball, 1, this, &ArcadeInputComponent::OnTrackball);
    Connect(app->onRawKeyboard, 1, this, &ArcadeInputComponent::OnRawKeyboard);
    Connect(*GetFunction("SetOutputEntity"), 1, this, &ArcadeInputComponent::SetOutputEntity);
    Connect(*GetFunction("RemoveKeyBindingsStartingWith"), 1, this,
            &ArcadeInputComponent::RemoveKeyBindingsStartingWith);
    Connect(*GetFunction("AddKeyBinding"), 1, this, &ArcadeInputComponent::AddKeyBinding);
    // m_trackballMode points at the value behind the "trackball_mode" variable, so OnTrackball
    // reads its current value on each call; the change signal resets the trackball counts.
    Variant* mode = GetVarWithDefault("trackball_mode", Variant(uint32_t(0)));
    m_trackballMode = &mode->Uint32Ref();
    Connect(mode->ChangeSignal(), 1, this, &ArcadeInputComponent::OnTrackballModeChanged);
}

bool ArcadeInputComponent::GetDirectionKeyStates(bool& left, bool& right, bool& up, bool& down) const
{
    left = m_keys[0].down;
    right = m_keys[1].down;
    up = m_keys[2].down;
    down = m_keys[3].down;
    // Returns whether any of the four keys is down.
    return left || right || up || down;
}

void ArcadeInputComponent::SetDirectionKey(int index, bool down, bool sendEvent)
{
    if (index < 0 || index >= kDirectionCount)
        return;
    // A press refreshes the hold timer even when the key is already down.
    if (down)
        HoldDown(index, sendEvent);
    else
        Release(index, sendEvent);
}

void ArcadeInputComponent::ReleaseAllDirectionKeys(bool sendEvent)
{
    for (int i = 0; i < kDirectionCount; i++)
        Release(i, sendEvent);
}

void ArcadeInputComponent::ReleaseAllKeys(bool sendEvent)
{
    ReleaseAllDirectionKeys(sendEvent);
    // Copied and cleared before any event goes out, so a handler that presses or releases keys
    // meanwhile works on the emptied list; without sendEvent the keys are forgotten and no release
    // is sent.
    const std::vector<uint32_t> held = m_heldKeys;
    m_heldKeys.clear();
    if (!sendEvent)
        return;
    for (uint32_t key : held)
        Emit(key, false);
}

void ArcadeInputComponent::Emit(uint32_t keyCode, bool pressed)
{
    // [0] key code, [1] 1 pressed or 0 released.
    VariantList list(keyCode, uint32_t(pressed ? 1 : 0));
    if (m_output)
        (*m_output)(&list);
    else
        BaseAppInstance()->onArcadeInput(&list);
}

void ArcadeInputComponent::HoldDown(int index, bool sendEvent)
{
    DirectionKey& key = m_keys[index];
    // The press event goes out only when the key changes from up to down.
    if (!key.down)
    {
        key.down = true;
        if (sendEvent)
            Emit(key.keyCode, true);
    }
    // From the latest press: repeated presses (a second binding, a stick moving every frame) never stack.
    key.releaseTime = Now() + kHoldMs;
}

void ArcadeInputComponent::TimedPress(int index, uint32_t ms, bool sendEvent)
{
    DirectionKey& key = m_keys[index];
    if (!key.down)
    {
        key.down = true;
        if (sendEvent)
            Emit(key.keyCode, true);
    }
    // Adds ms to the later of the pending release time and now: release 1000, now 900, ms 50 gives
    // 1050; release 800, now 900 gives 950. Repeated taps lengthen the hold.
    key.releaseTime = std::max(key.releaseTime, Now()) + ms;
}

void ArcadeInputComponent::Release(int index, bool sendEvent)
{
    DirectionKey& key = m_keys[index];
    // Releasing a key that is already up sends nothing.
    if (!key.down)
        return;
    key.down = false;
    if (sendEvent)
        Emit(key.keyCode, false);
}

void ArcadeInputComponent::OnUpdate(VariantList*)
{
    const uint32_t now = Now();
    for (int i = 0; i < kDirectionCount; i++)
    {
        // A key is released on the first update after its release time, not on the update at that
        // time.
        if (m_keys[i].down && m_keys[i].releaseTime < now)
            Release(i, true);
    }
}

void ArcadeInputComponent::AddKeyBinding(VariantList* list)
{
    if (!list)
        return;
    // List layout: [0] name, [1] input key, [2] output key, [3] nonzero to send on as raw, [4]
    // modifiers. Duplicates are kept, and each one fires.
    KeyBinding binding;
    binding.name = list->Get(0).GetString();
    binding.inputKey = InputUint32(list, 1);
    binding.outputKey = InputUint32(list, 2);
    binding.sendRaw = InputUint32(list, 3) != 0;
    binding.modifiers = InputUint32(list, 4);
    m_bindings.push_back(binding);
}

void ArcadeInputComponent::RemoveKeyBindingsStartingWith(VariantList* list)
{
    // No list names no prefix; the empty one would remove every binding.
    if (!list)
        return;
    const std::string prefix = list->Get(0).GetString();
    // Erase-remove keeps the remaining bindings in their order.
    m_bindings.erase(std::remove_if(m_bindings.begin(), m_bindings.end(),
                                    [&](const KeyBinding& b) { return StartsWithText(b.name, prefix); }),
                     m_bindings.end());
}

void ArcadeInputComponent::SetOutputEntity(VariantList* list)
{
    Entity* entity = list ? list->Get(0).GetEntity() : nullptr;
    if (!entity)
    {
        DebugLog("ArcadeInput: SetOutputEntity needs an entity; the output stays as it was");
        return;
    }
    // Only the latest output entity's death may clear the output. The watch is held apart from the
    // receiver's connections, so it outlives a detach without deletion.
    m_outputDestroyed.disconnect();
    m_outputEntity = entity;
    m_output = entity->GetFunction("OnArcadeInput");
    m_outputDestroyed =
        entity->GetDestroyedSignal().Connect(1, [this](Entity* destroyed) { OnOutputEntityDestroyed(destroyed); });
}

void ArcadeInputComponent::OnOutputEntityDestroyed(Entity* entity)
{
    // The death of an entity that is no longer the output is ignored.
    if (entity != m_outputEntity)
        return;
    m_outputDestroyed.disconnect();
    m_output = nullptr;
    m_outputEntity = nullptr;
}

void ArcadeInputComponent::OnRawKeyboard(VariantList* list)
{
    if (!list)
        return;
    const uint32_t keyCode = InputUint32(list, 0);
    // Any value other than 1 counts as a release.
    const bool pressed = InputUint32(list, 1) == 1;
    const uint32_t modifiers = InputUint32(list, 3);
    // A copy: a handler further down may add or remove bindings while these fire.
    const std::vector<KeyBinding> bindings = m_bindings;
    // The depth counts how many times raw keys re-sent by FireBinding have come back here through
    // the app's onRawKeyboard.
    m_rawDepth++;
    for (const KeyBinding& binding : bindings)
    {
        // A binding with modifiers 0 matches any modifier state; otherwise the bits must be equal.
        if (binding.inputKey == keyCode && (binding.modifiers == 0 || binding.modifiers == modifiers))
            FireBinding(binding, pressed);
    }
    m_rawDepth--;
}

void ArcadeInputComponent::FireBinding(const KeyBinding& binding, bool pressed)
{
    const int direction = DirectionOfKey(binding.outputKey);
    // Direction outputs only hold or release the direction key; they send no typed character and
    // no raw key.
    if (direction >= 0)
    {
        if (pressed)
            HoldDown(direction, true);
        else
            Release(direction, true);
        return;
    }
    const auto held = std::find(m_heldKeys.begin(), m_heldKeys.end(), binding.outputKey);
    // m_heldKeys holds each output key once, so ReleaseAllKeys sends one release per key.
    if (pressed && held == m_heldKeys.end())
        m_heldKeys.push_back(binding.outputKey);
    else if (!pressed && held != m_heldKeys.end())
        m_heldKeys.erase(held);
    // The event goes out even when the key was already held or already up.
    Emit(binding.outputKey, pressed);
    BaseApp* app = BaseAppInstance();
    // A press also reaches the app's input as a typed character carrying the output key code.
    if (pressed)
    {
        VariantList typed(float(MessageType::CharTyped), Vector2(0, 0), binding.outputKey);
        app->onInput(&typed);
    }
    if (!binding.sendRaw)
        return;
    // A binding that outputs its own input key, or two bindings that feed each other, would
    // otherwise re-enter without end; the cap ends the chain after kMaxRawNesting levels.
    if (m_rawDepth >= kMaxRawNesting)
    {
        DebugLog("ArcadeInput: binding \"%s\" not sent on as a raw key, the bindings feed each other too deep",
                 binding.name.c_str());
        return;
    }
    VariantList raw(binding.outputKey, uint32_t(pressed ? 1 : 0));
    app->onRawKeyboard(&raw);
}

void ArcadeInputComponent::Tap(Direction direction)
{
    const int index = static_cast<int>(direction);
    // With 0 ms and an immediate release, the press and release events go out back to back; a key
    // that was already down gets only the release.
    TimedPress(index, 0, true);
    Release(index, true);
}

void ArcadeInputComponent::OnTrackball(VariantList* list)
{
    if (!list)
        return;
    const Vector2 move = list->Get(1).GetVector2();
    // Mode 1 counts movement and taps one direction per whole unit; any other mode presses
    // directions from the sign of each movement.
    if (m_trackballMode && *m_trackballMode == 1)
    {
        m_trackballX += move.x;
        m_trackballY += move.y;
        // Example: x moves by -0.6 twice and reaches -1.2, which taps left and leaves -0.2; y is
        // set to zero, so crossing one axis also drops the count on the other.
        if (m_trackballX < -1)
        {
            Tap(Direction::Left);
            m_trackballX += 1;
            m_trackballY = 0;
        }
        else if (m_trackballX > 1)
        {
            Tap(Direction::Right);
            m_trackballX -= 1;
            m_trackballY = 0;
        }
        // At most one tap per axis per call, however far the movement reaches.
        if (m_trackballY < -1)
        {
            Tap(Direction::Up);
            m_trackballY += 1;
            m_trackballX = 0;
        }
        else if (m_trackballY > 1)
        {
            Tap(Direction::Down);
            m_trackballY -= 1;
            m_trackballX = 0;
        }
        return;
    }
    // Each sign presses its direction for kTrackballTapMs more and releases the opposite one; a
    // zero component changes nothing on that axis.
    if (move.x < 0)
    {
        TimedPress(0, kTrackballTapMs, true);
        Release(1, true);
    }
    else if (move.x > 0)
    {
        TimedPress(1, kTrackballTapMs, true);
        Release(0, true);
    }
    if (move.y < 0)
    {
        TimedPress(2, kTrackballTapMs, true);
        Release(3, true);
    }
    else if (move.y > 0)
    {
        TimedPress(3, kTrackballTapMs, true);
        Release(2, true);
    }
}

void ArcadeInputComponent::OnTrackballModeChanged(Variant* mode)
{
    // Entering mode 1 starts counting from zero and drops any leftover.
    if (mode && mode->GetUint32() == 1)
    {
        m_trackballX = 0;
        m_trackballY = 0;
    }
}

void AddKeyBindingToComponent(EntityComponent* component, const std::string& name, uint32_t inputKey,
                              uint32_t outputKey, bool sendRaw, uint32_t modifiers)
{
    if (!component)
        return;
    // Built in AddKeyBinding's layout and sent through the component's named function, which
    // reaches the bindings once OnAttach has connected the handler.
    VariantList list(Variant(name), Variant(inputKey), Variant(outputKey), Variant(uint32_t(sendRaw ? 1 : 0)),
                     Variant(modifiers));
    component->GetFunction("AddKeyBinding")->operator()(&list);
}
