/*
 * Reads one SDL device each frame into the Gamepad base. A device that SDL has a controller
 * mapping for is read through the game controller API and remapped to our button and axis numbers,
 * with the d-pad folded into hat 0; any other joystick is read raw. Buttons and hats reach the
 * base only when they change, while axes are written every frame and Gamepad::Update then turns
 * them into stick signals. Kill closes the device only while SDL's subsystems are still up.
 */
#include "vantor/gamepad/SdlGamepad.h"

#include <SDL.h>

#include "vantor/core/Logging.h"
#include "vantor/gamepad/SdlGamepadProvider.h"

namespace
{
// Our button number for each SDL controller button, by SDL's order; -1 is not reported.
const int kButtonFromController[SDL_CONTROLLER_BUTTON_MAX] = {
    0,   // A
    1,   // B
    2,   // X
    3,   // Y
    9,   // BACK: the game's Back button
    6,   // GUIDE
    7,   // START
    8,   // LEFTSTICK
    10,  // RIGHTSTICK
    4,   // LEFTSHOULDER
    5,   // RIGHTSHOULDER
    -1,  // DPAD_UP (hat 0)
    -1,  // DPAD_DOWN
    -1,  // DPAD_LEFT
    -1,  // DPAD_RIGHT
    11,  // MISC1
    12,  // PADDLE1
    13,  // PADDLE2
    14,  // PADDLE3
    15,  // PADDLE4
    -1,  // TOUCHPAD
};

// Our axis number for each SDL controller axis, by SDL's order.
const int kAxisFromController[SDL_CONTROLLER_AXIS_MAX] = {
    0,  // LEFTX
    1,  // LEFTY
    5,  // RIGHTX
    6,  // RIGHTY
    3,  // TRIGGERLEFT
    4,  // TRIGGERRIGHT
};
}  // namespace

SdlGamepad::SdlGamepad(int deviceIndex) : m_deviceIndex(deviceIndex)
{}

// Kill also clears the handles, so a pad killed earlier is not closed again here.
SdlGamepad::~SdlGamepad() { Kill(); }

bool SdlGamepad::Init()
{
    // Mapped devices use the controller API; all others fall back to the raw joystick.
    if (SDL_IsGameController(m_deviceIndex))
    {
        m_controller = SDL_GameControllerOpen(m_deviceIndex);
        if (!m_controller)
        {
            ReportError("Unable to open game controller device");
            // The manager deletes a pad whose Init fails.
            return false;
        }
        const char* name = SDL_GameControllerName(m_controller);
        if (name)
            m_name = name;
        // The mapped right stick is our axes 5 and 6, as kAxisFromController writes them.
        SetRightStickAxes(5, 6);
    }
    else
    {
        m_joystick = SDL_JoystickOpen(m_deviceIndex);
        if (!m_joystick)
        {
            ReportError("Unable to open game controller device");
            return false;
        }
        const char* name = SDL_JoystickName(m_joystick);
        if (name)
            m_name = name;
        // Raw joysticks whose name contains "XBOX" also get axes 5 and 6; others keep the base
        // defaults 7 and 2.
        if (m_name.find("XBOX") != std::string::npos)
            SetRightStickAxes(5, 6);
    }
    // Both paths install the standard key codes for buttons 0 to 15.
    SetStandardButtonKeyCodes();
    return true;
}

void SdlGamepad::Kill()
{
    // After the last quit of the joystick subsystem SDL has closed (and freed) every device itself.
    bool open = SDL_WasInit(SDL_INIT_JOYSTICK) != 0;
    // The controller also needs the game controller subsystem to still be initialised.
    if (m_controller && open && SDL_WasInit(SDL_INIT_GAMECONTROLLER))
        SDL_GameControllerClose(m_controller);
    if (m_joystick && open)
        SDL_JoystickClose(m_joystick);
    // Cleared whether closed or not, so a second Kill does nothing.
    m_controller = nullptr;
    m_joystick = nullptr;
}

void SdlGamepad::Update()
{
    if (m_controller)
    {
        for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX; b++)
        {
            int ours = kButtonFromController[b];
            if (ours < 0)
                continue;
            bool down = SDL_GameControllerGetButton(m_controller, (SDL_GameControllerButton)b) != 0;
            // Only changes reach OnButton, which would otherwise fire onButton every frame.
            if (down != IsButtonPressed(ours))
                OnButton(down, ours);
        }
        // Axes are written every frame; Gamepad::Update decides whether the sticks changed.
        for (int a = 0; a < SDL_CONTROLLER_AXIS_MAX; a++)
            SetAxis(kAxisFromController[a],
                    AxisValueToFloat(SDL_GameControllerGetAxis(m_controller, (SDL_GameControllerAxis)a)));
        // The four d-pad buttons are turned into SDL hat bits, so a mapped controller reports its
        // d-pad like a joystick's hat 0; opposite buttons pressed together give -1.
        uint8_t bits = 0;
        if (SDL_GameControllerGetButton(m_controller, SDL_CONTROLLER_BUTTON_DPAD_UP))
            bits |= SDL_HAT_UP;
        if (SDL_GameControllerGetButton(m_controller, SDL_CONTROLLER_BUTTON_DPAD_RIGHT))
            bits |= SDL_HAT_RIGHT;
        if (SDL_GameControllerGetButton(m_controller, SDL_CONTROLLER_BUTTON_DPAD_DOWN))
            bits |= SDL_HAT_DOWN;
        if (SDL_GameControllerGetButton(m_controller, SDL_CONTROLLER_BUTTON_DPAD_LEFT))
            bits |= SDL_HAT_LEFT;
        int32_t degrees = HatBitsToDegrees(bits);
        // Only changes go to OnHatChanged, so a held d-pad does not repeat presses.
        if (degrees != m_hatDegrees[0])
        {
            m_hatDegrees[0] = degrees;
            OnHatChanged(0, degrees);
        }
    }
    else if (m_joystick)
    {
        int buttons = SDL_JoystickNumButtons(m_joystick);
        // Joystick buttons, axes and hats beyond what the base class holds are ignored.
        for (int b = 0; b < buttons && b < ButtonCount; b++)
        {
            bool down = SDL_JoystickGetButton(m_joystick, b) != 0;
            if (down != IsButtonPressed(b))
                OnButton(down, b);
        }
        int axes = SDL_JoystickNumAxes(m_joystick);
        for (int a = 0; a < axes && a < AxisCount; a++)
            SetAxis(a, AxisValueToFloat(SDL_JoystickGetAxis(m_joystick, a)));
        int hats = SDL_JoystickNumHats(m_joystick);
        for (int h = 0; h < hats && h < MaxHats; h++)
        {
            int32_t degrees = HatBitsToDegrees(SDL_JoystickGetHat(m_joystick, h));
            if (degrees != m_hatDegrees[h])
            {
                m_hatDegrees[h] = degrees;
                OnHatChanged(h, degrees);
            }
        }
    }
    // Runs after the axes are written, so the stick signals see this frame's values.
    Gamepad::Update();
}

int32_t SdlGamepad::HatBitsToDegrees(uint8_t bits)
{
    // Only the eight single directions match; combinations such as up plus down fall to -1. Up
    // plus right is 1 | 2 = 3, SDL_HAT_RIGHTUP, which gives 45.
    switch (bits)
    {
    case SDL_HAT_UP:
        return 0;
    case SDL_HAT_RIGHTUP:
        return 45;
    case SDL_HAT_RIGHT:
        return 90;
    case SDL_HAT_RIGHTDOWN:
        return 135;
    case SDL_HAT_DOWN:
        return 180;
    case SDL_HAT_LEFTDOWN:
        return 225;
    case SDL_HAT_LEFT:
        return 270;
    case SDL_HAT_LEFTUP:
        return 315;
    default:
        return -1;
    }
}

float SdlGamepad::AxisValueToFloat(int16_t value)
{
    // -32768 / 32767 is just below -1 and is clamped to -1; 32767 gives exactly 1.
    float v = value / 32767.0f;
    if (v < -1.0f)
        return -1.0f;
    return v > 1.0f ? 1.0f : v;
}
