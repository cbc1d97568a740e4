#pragma once

// ArcadeInputComponent ("ArcadeInput"): turns raw keys, trackball moves and gamepads into arcade events
// ([0] Uint32 key code, [1] Uint32 1 pressed / 0 released). It owns the four direction keys (left, right, up,
// down), each held down until released or until its release time passes, and an ordered list of named key
// bindings (input key, optional exact modifier mask, output key, also-send-raw flag). Events go to the output
// entity's "OnArcadeInput" or, when none is set, to the app's onArcadeInput.
//
// Functions: "AddKeyBinding" ([0] name, [1] input key, [2] output key, [3] send-raw, [4] modifier mask, read
// only when a Uint32), "RemoveKeyBindingsStartingWith" ([0] prefix), "SetOutputEntity" ([0] Entity).
// Own variable: "trackball_mode" (Uint32, 0 direct, 1 accumulating).
//
// A hold-down press holds the key for a minute from the latest press; pressing again restarts that minute
// rather than adding to it. Bindings that send their output as a raw key again may feed further bindings, at
// most four handlers deep, so a cycle of bindings ends.

#include <cstdint>
#include <string>
#include <vector>

#include "vantor/core/EntityComponent.h"
#include "vantor/gamepad/GamepadArcadeTarget.h"

class Variant;

class ArcadeInputComponent : public EntityComponent, public GamepadArcadeTarget
{
public:
    enum class Direction
    {
        Left = 0,
        Right = 1,
        Up = 2,
        Down = 3,
    };
    static constexpr int kDirectionCount = 4;
    // How long a hold-down press keeps a direction down without a release.
    static constexpr uint32_t kHoldMs = 60000;
    // How long a direct trackball move keeps its direction down.
    static constexpr uint32_t kTrackballTapMs = 50;
    // Handlers of raw keys nested through send-raw bindings, the outermost one included.
    static constexpr int kMaxRawNesting = 4;

    ArcadeInputComponent();
    ~ArcadeInputComponent() override;
    void OnAttach(Entity* parent) override;

    // Copies the four down flags; true when any is down.
    bool GetDirectionKeyStates(bool& left, bool& right, bool& up, bool& down) const;
    // index 0 left, 1 right, 2 up, 3 down: a hold-down press or a release. Other indexes do nothing.
    void SetDirectionKey(int index, bool down, bool sendEvent) override;
    // Releases left, right, up and down in that order.
    void ReleaseAllDirectionKeys(bool sendEvent);
    // Releases the direction keys, then every other key a binding holds down (in the order pressed), so
    // nothing stays held when the keys stop reaching the bindings (a text field takes the keyboard).
    void ReleaseAllKeys(bool sendEvent);

    void OnRawKeyboard(VariantList* list) override;
    FunctionSignal* GetOnDeleteFunction() override { return GetFunction("OnDelete"); }

private:
    struct DirectionKey
    {
        bool down = false;
        uint32_t releaseTime = 0;
        uint32_t keyCode = 0;
    };
    struct KeyBinding
    {
        std::string name;
        uint32_t inputKey = 0;
        uint32_t outputKey = 0;
        bool sendRaw = false;
        uint32_t modifiers = 0;
    };

    void AddKeyBinding(VariantList* list);
    void RemoveKeyBindingsStartingWith(VariantList* list);
    void SetOutputEntity(VariantList* list);
    void OnOutputEntityDestroyed(Entity* entity);
    void OnUpdate(VariantList* list);
    void OnTrackball(VariantList* list);
    void OnTrackballModeChanged(Variant* mode);

    void Emit(uint32_t keyCode, bool pressed);
    void HoldDown(int index, bool sendEvent);
    void TimedPress(int index, uint32_t ms, bool sendEvent);
    void Release(int index, bool sendEvent);
    void Tap(Direction direction);
    void FireBinding(const KeyBinding& binding, bool pressed);

    DirectionKey m_keys[kDirectionCount];
    std::vector<KeyBinding> m_bindings;
    // Output keys other than directions that a binding pressed and has not released yet.
    std::vector<uint32_t> m_heldKeys;
    float m_trackballX = 0;
    float m_trackballY = 0;
    FunctionSignal* m_output = nullptr;
    Entity* m_outputEntity = nullptr;
    SignalConnection m_outputDestroyed;
    uint32_t* m_trackballMode = nullptr;
    int m_rawDepth = 0;
};

// Builds the five-entry list and calls the component's "AddKeyBinding". Does nothing for a null component.
void AddKeyBindingToComponent(EntityComponent* component, const std::string& name, uint32_t inputKey,
                              uint32_t outputKey, bool sendRaw, uint32_t modifiers);
