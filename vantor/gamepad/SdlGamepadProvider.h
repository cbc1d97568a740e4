#pragma once

#include <string>

#include "vantor/core/Services.h"
#include "vantor/gamepad/GamepadProvider.h"

// Finds the controllers attached at start-up through SDL's game controller and joystick API and hands each
// to the manager as a SdlGamepad. Controllers attached later are not found.
class SdlGamepadProvider : public GamepadProvider
{
public:
    // Hands the pads it finds to the program-wide manager.
    SdlGamepadProvider() : SdlGamepadProvider(GamepadManagerInstance()) {}
    explicit SdlGamepadProvider(GamepadManager* manager);
    ~SdlGamepadProvider() override;

    std::string GetName() override { return "SDL"; }
    bool Init() override;
    void Kill() override;
    // Reads the controllers' state once per frame, before the pads look at it.
    void Update() override;

private:
    GamepadManager* m_manager;
    bool m_initialized = false;
};
