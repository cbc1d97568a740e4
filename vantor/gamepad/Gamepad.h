#pragma once

#include <cstdint>
#include <string>

#include "vantor/core/MathTypes.h"
#include "vantor/core/Signals.h"
#include "vantor/core/KeyCodes.h"
#include "vantor/gamepad/GamepadArcadeTarget.h"

// One game controller: turns its axes, hats and buttons into signals and, when attached to an arcade
// input component, into that component's raw keys and direction keys.
class Gamepad : public SignalReceiver
{
public:
    static constexpr int AxisCount = 32;
    static constexpr int ButtonCount = 16;
    // Key code of button n before a pad sets its own table.
    static constexpr uint32_t FirstButtonKeyCode = VirtualKey::FirstGamepadButton;

    Gamepad();
    virtual ~Gamepad();

    virtual std::string GetName();
    virtual bool Init() = 0;
    virtual void Kill() = 0;
    virtual void Update();

    // Buttons reach the component's raw-key handler; directions press and release its direction keys.
    void AttachToArcadeComponent(GamepadArcadeTarget* component, bool sendButtons, bool sendDirections);
    GamepadArcadeTarget* GetArcadeComponent() const { return m_arcadeComponent; }
    void OnArcadeComponentDeleted(VariantList* list);

    // Axis numbers outside 0..31 are ignored.
    void SetRightStickAxes(int32_t xAxis, int32_t yAxis);
    void SetAxis(int32_t axis, float value);
    float GetAxis(int32_t axis) const;

    void SetPadIndex(int32_t index) { m_padIndex = index; }
    int32_t GetPadIndex() const { return m_padIndex; }

    // Buttons outside 0..15 are ignored.
    void OnButton(bool pressed, int32_t button);
    // degrees: 0 up, 90 right, ... ; -1 centred.
    void OnHatChanged(int32_t hat, int32_t degrees);
    // Accepts 0, 45, ..., 315 and -45; other values are logged and ignored.
    void SendDirection(int32_t degrees);
    void ReleaseDirections();

    uint32_t GetButtonKeyCode(int32_t button) const;
    bool IsButtonPressed(int32_t button) const;
    void SetButtonKeyCode(int32_t button, uint32_t keyCode);
    // The controllers' table: buttons 0 to 7 get 500039, 500038, 500036, 500037, 500042, 500043, 500040,
    // 500041; 8 to 15 keep 500036 + n.
    void SetStandardButtonKeyCodes();

    // [0] Uint32 key code, [1] Uint32 1 pressed / 0 released, [2] Uint32 pad index.
    FunctionSignal onButton;
    // [0] Vector2 position, [1] Uint32 pad index, [2] Uint32 0 (left) or 1 (right).
    FunctionSignal onLeftStick;
    FunctionSignal onRightStick;

protected:
    struct ButtonState
    {
        uint32_t keyCode = 0;
        bool pressed = false;
    };

    void DisconnectFromArcadeComponent();

    std::string m_name = "Unknown";
    float m_axes[AxisCount] = {};
    ButtonState m_buttons[ButtonCount];
    Vector2 m_lastLeftStick;
    Vector2 m_lastRightStick;
    int32_t m_rightStickXAxis = 7;
    int32_t m_rightStickYAxis = 2;
    int32_t m_padIndex = 0;
    bool m_directionsReleased = false;
    GamepadArcadeTarget* m_arcadeComponent = nullptr;

private:
    SignalConnection m_buttonConnection;
    SignalConnection m_deleteConnection;
};
