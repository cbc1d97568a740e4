/*
 * Starts SDL's joystick and game controller subsystems, creates an SdlGamepad for each device
 * present at start-up and hands it to the manager, refreshes controller state each frame, and
 * quits the subsystems once.
 */
#include "vantor/gamepad/SdlGamepadProvider.h"

#include <SDL.h>

#include "vantor/core/Logging.h"
#include "vantor/gamepad/GamepadManager.h"
#include "vantor/gamepad/SdlGamepad.h"

SdlGamepadProvider::SdlGamepadProvider(GamepadManager* manager) : m_manager(manager) {}

SdlGamepadProvider::~SdlGamepadProvider() { Kill(); }

bool SdlGamepadProvider::Init()
{
    DebugLog("Initting SDL gamepad provider");
    if (SDL_InitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER) != 0)
    {
        ReportError("Unable to initialize SDL game controllers");
        return false;
    }
    m_initialized = true;

    int count = SDL_NumJoysticks();
    if (count < 0)
    {
        ReportError("Unable to enumerate SDL game controllers");
        // A failed enumeration still leaves an initialised provider, only with no pads.
        return true;
    }
    for (int i = 0; i < count; i++)
    {
        // With no manager, no pads are created.
        if (m_manager)
            m_manager->AddGamepad(new SdlGamepad(i));
    }
    return true;
}

void SdlGamepadProvider::Kill()
{
    // Guards the quit, so the destructor after an explicit Kill does not quit a second time.
    if (!m_initialized)
        return;
    m_initialized = false;
    // Counted: the controllers stay open while the pads (deleted after the providers) still hold them.
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER);
}

void SdlGamepadProvider::Update()
{
    // Only SDL's controller state is refreshed here; the pads read it in their own Update.
    if (m_initialized)
        SDL_GameControllerUpdate();
}
