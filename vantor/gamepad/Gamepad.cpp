/*
 * Base behaviour of a game controller. Concrete pads write axes and call OnButton and
 * OnHatChanged, and Update turns axis changes into stick signals. Buttons go out through onButton
 * with the key code from the per-button table, and AttachToArcadeComponent can forward them to an
 * arcade target's raw-key handler. When a target is attached for directions, hats and the left
 * stick become presses and releases of its four direction keys through SendDirection and
 * ReleaseDirections. The target's delete function disconnects the pad, so the pad stops calling a
 * target that has gone away.
 */
#include "vantor/gamepad/Gamepad.h"

#include <cmath>

#include "vantor/core/Logging.h"
#include "vantor/core/NumberUtils.h"
#include "vantor/core/Variant.h"

namespace
{
// Indices the arcade target uses for its direction keys; they match GamepadArcadeTarget's 0 left,
// 1 right, 2 up, 3 down.
enum DirectionIndex
{
    DirLeft = 0,
    DirRight = 1,
    DirUp = 2,
    DirDown = 3
};

// Key codes of buttons 0 to 7 on a controller; later buttons keep the first button code + n.
constexpr uint32_t kFirst = VirtualKey::FirstGamepadButton;
const uint32_t kDefaultKeyCodes[8] = {kFirst + 3, kFirst + 2, kFirst,     kFirst + 1,
                                      kFirst + 6, kFirst + 7, kFirst + 4, kFirst + 5};
}  // namespace

// Every button starts with key code FirstButtonKeyCode + n until a pad installs its own table.
Gamepad::Gamepad()
{
    for (int i = 0; i < ButtonCount; i++)
        m_buttons[i].keyCode = FirstButtonKeyCode + i;
}

Gamepad::~Gamepad()
{
    DebugLog("Removing gamepad %s", m_name.c_str());
    // Drops the button forwarding and the delete watch, whose handler captures this pad.
    DisconnectFromArcadeComponent();
}

std::string Gamepad::GetName() { return m_name; }

void Gamepad::SetStandardButtonKeyCodes()
{
    for (int i = 0; i < ButtonCount; i++)
        m_buttons[i].keyCode = i < 8 ? kDefaultKeyCodes[i] : FirstButtonKeyCode + i;
}

void Gamepad::Update()
{
    // The left stick is always axes 0 and 1; only the right stick's axes can be changed.
    Vector2 left(m_axes[0], m_axes[1]);
    // Signals fire only on a change, so a stick held still sends nothing more.
    if (left != m_lastLeftStick)
    {
        VariantList list(left, (uint32_t)m_padIndex, (uint32_t)0);
        onLeftStick(&list);
        m_lastLeftStick = left;
        if (m_arcadeComponent)
        {
            // Beyond 0.3 of full deflection the stick picks one of eight directions; back inside
            // that range, the directions are released once.
            if (left.Length() > 0.3f)
            {
                // Degrees of the stick vector (57.29579 converts radians), shifted by 180, so
                // (1,0) gives 180 and (0,-1) gives 90.
                int32_t angle = (int32_t)(std::atan2(left.y, left.x) * 57.29579f + 180.0f);
                // The 22-degree shift centres each 45-degree sector on its direction.
                angle = PositiveModulo(angle - 22, 360);
                // Rounds down to a 45-degree sector and moves it into the hat's numbering: for
                // (1,0), 180 - 22 = 158, 158 / 45 * 45 = 135, minus 45 gives 90 (right); for
                // (0,-1), 68 gives 0 (up); a raw 45 gives 23, then 0, then -45 (up-left), which is
                // why SendDirection accepts -45.
                angle = angle / 45 * 45 - 45;
                SendDirection(angle);
                // Makes the next return into the dead zone release the keys.
                m_directionsReleased = false;
            }
            else if (!m_directionsReleased)
            {
                // Sent once per return into the dead zone, not on every small change inside it.
                ReleaseDirections();
                m_directionsReleased = true;
            }
        }
    }

    // Defaults to axes 7 and 2 until SetRightStickAxes changes them.
    Vector2 right(m_axes[m_rightStickXAxis], m_axes[m_rightStickYAxis]);
    if (right != m_lastRightStick)
    {
        VariantList list(right, (uint32_t)m_padIndex, (uint32_t)1);
        onRightStick(&list);
        m_lastRightStick = right;
    }
}

void Gamepad::AttachToArcadeComponent(GamepadArcadeTarget* component, bool sendButtons, bool sendDirections)
{
    // A pad drives one target at a time; the old target's connections go first, even when this
    // call then attaches nothing.
    if (m_arcadeComponent || m_buttonConnection.connected())
    {
        DebugLog("Gamepad %s disconnecting itself from old arcade component so we can connect to the new one",
                 m_name.c_str());
        DisconnectFromArcadeComponent();
    }
    // With no target, or with nothing to send, the pad stays detached.
    if (!component || (!sendButtons && !sendDirections))
        return;

    if (sendButtons)
        m_buttonConnection = onButton.Connect([component](VariantList* list) { component->OnRawKeyboard(list); });
    // With directions off, m_arcadeComponent stays null, so hats and the left stick drive no keys.
    if (sendDirections)
        m_arcadeComponent = component;
    // Buttons too: a deleted component must not be called again.
    FunctionSignal* onDelete = component->GetOnDeleteFunction();
    // A target without a delete function is not watched.
    if (onDelete)
        m_deleteConnection = onDelete->Connect([this](VariantList* list) { OnArcadeComponentDeleted(list); });
}

void Gamepad::OnArcadeComponentDeleted(VariantList*) { DisconnectFromArcadeComponent(); }

void Gamepad::DisconnectFromArcadeComponent()
{
    m_buttonConnection.disconnect();
    m_deleteConnection.disconnect();
    // Clearing the pointer also stops OnHatChanged, SendDirection and ReleaseDirections from
    // driving keys.
    m_arcadeComponent = nullptr;
}

void Gamepad::SetRightStickAxes(int32_t xAxis, int32_t yAxis)
{
    // Both axes must be valid, or neither changes.
    if (xAxis < 0 || xAxis >= AxisCount || yAxis < 0 || yAxis >= AxisCount)
        return;
    m_rightStickXAxis = xAxis;
    m_rightStickYAxis = yAxis;
}

void Gamepad::SetAxis(int32_t axis, float value)
{
    if (axis < 0 || axis >= AxisCount)
        return;
    m_axes[axis] = value;
}

float Gamepad::GetAxis(int32_t axis) const
{
    if (axis < 0 || axis >= AxisCount)
        return 0.0f;
    return m_axes[axis];
}

void Gamepad::OnButton(bool pressed, int32_t button)
{
    // onButton fires on every call, even when the state did not change; SdlGamepad calls this only
    // on a change.
    if (button < 0 || button >= ButtonCount)
        return;
    m_buttons[button].pressed = pressed;
    VariantList list(m_buttons[button].keyCode, (uint32_t)(pressed ? 1 : 0), (uint32_t)m_padIndex);
    onButton(&list);
}

// The hat number is not used: every hat drives the same four direction keys.
void Gamepad::OnHatChanged(int32_t, int32_t degrees)
{
    if (!m_arcadeComponent)
        return;
    if (degrees == -1)
        ReleaseDirections();
    else
        SendDirection(degrees);
}

void Gamepad::SendDirection(int32_t degrees)
{
    struct Row
    {
        int32_t degrees;
        int pressed[2];  // -1 ends
        int released[3];
    };
    // Each row presses one or two keys and releases the rest of the four, with -1 filling unused
    // slots; 315 and -45 both mean up-left, since hats give 315 and the left stick gives -45.
    static const Row kRows[] = {
        {0, {DirUp, -1}, {DirDown, DirLeft, DirRight}},   {45, {DirUp, DirRight}, {DirDown, DirLeft, -1}},
        {90, {DirRight, -1}, {DirDown, DirLeft, DirUp}},  {135, {DirDown, DirRight}, {DirUp, DirLeft, -1}},
        {180, {DirDown, -1}, {DirUp, DirLeft, DirRight}}, {225, {DirLeft, DirDown}, {DirUp, DirRight, -1}},
        {270, {DirLeft, -1}, {DirUp, DirRight, DirDown}}, {315, {DirLeft, DirUp}, {DirDown, DirRight, -1}},
        {-45, {DirLeft, DirUp}, {DirDown, DirRight, -1}},
    };
    for (const Row& row : kRows)
    {
        if (row.degrees != degrees)
            continue;
        // Checked inside the loop, so an unknown angle is still logged when no target is attached.
        if (!m_arcadeComponent)
            return;
        for (int key : row.pressed)
        {
            if (key >= 0)
                m_arcadeComponent->SetDirectionKey(key, true, true);
        }
        for (int key : row.released)
        {
            if (key >= 0)
                m_arcadeComponent->SetDirectionKey(key, false, true);
        }
        return;
    }
    DebugLog("Unhandled direction ( %d), you should preprocess to be one we accept before sending here", degrees);
}

void Gamepad::ReleaseDirections()
{
    if (!m_arcadeComponent)
        return;
    // Releases all four keys; the arcade component sends an event only for a key that was down.
    m_arcadeComponent->SetDirectionKey(DirDown, false, true);
    m_arcadeComponent->SetDirectionKey(DirLeft, false, true);
    m_arcadeComponent->SetDirectionKey(DirRight, false, true);
    m_arcadeComponent->SetDirectionKey(DirUp, false, true);
}

uint32_t Gamepad::GetButtonKeyCode(int32_t button) const
{
    // An out-of-range button reads as key code 0 and as not pressed.
    if (button < 0 || button >= ButtonCount)
        return 0;
    return m_buttons[button].keyCode;
}

bool Gamepad::IsButtonPressed(int32_t button) const
{
    if (button < 0 || button >= ButtonCount)
        return false;
    return m_buttons[button].pressed;
}

void Gamepad::SetButtonKeyCode(int32_t button, uint32_t keyCode)
{
    if (button < 0 || button >= ButtonCount)
        return;
    m_buttons[button].keyCode = keyCode;
}
