/*
 * Owns the gamepad providers and the pads they find, and deletes both. Each frame the providers
 * update before the pads, so every pad reads the state its provider has just refreshed.
 */
#include "vantor/gamepad/GamepadManager.h"

#include "vantor/core/Logging.h"
#include "vantor/gamepad/Gamepad.h"
#include "vantor/gamepad/GamepadProvider.h"

GamepadManager::GamepadManager() {}

GamepadManager::~GamepadManager() { Kill(); }

void GamepadManager::Kill()
{
    // Providers are killed before any pad is deleted; SdlGamepad::Kill checks whether SDL is still
    // initialised before it closes its device.
    for (GamepadProvider* provider : m_providers)
    {
        provider->Kill();
        delete provider;
    }
    // Clearing the lists makes a second Kill, such as the one from the destructor, do nothing.
    m_providers.clear();
    for (Gamepad* pad : m_gamepads)
        delete pad;
    m_gamepads.clear();
}

GamepadProvider* GamepadManager::AddProvider(GamepadProvider* provider)
{
    if (!provider)
        return nullptr;
    if (!provider->Init())
    {
        ReportError("Unable to init gamepad provider %s, killing it", provider->GetName().c_str());
        delete provider;
        return nullptr;
    }
    m_providers.push_back(provider);
    DebugLog("Gamepad provider %s initialized.", provider->GetName().c_str());
    return provider;
}

void GamepadManager::AddGamepad(Gamepad* pad)
{
    if (!pad)
        return;
    if (!pad->Init())
    {
        DebugLog("Unable to add pad %s", pad->GetName().c_str());
        delete pad;
        return;
    }
    m_gamepads.push_back(pad);
    // A pad's index is its position in the list, which counts only pads whose Init succeeded.
    pad->SetPadIndex((int32_t)m_gamepads.size() - 1);
    DebugLog("Located gamepad %s", pad->GetName().c_str());
    // The first pad added stays the default.
    if (m_defaultGamepad == -1)
        m_defaultGamepad = pad->GetPadIndex();
}

Gamepad* GamepadManager::GetGamepad(int32_t index)
{
    if (index < 0 || index >= (int32_t)m_gamepads.size())
        return nullptr;
    return m_gamepads[index];
}

void GamepadManager::Update()
{
    for (GamepadProvider* provider : m_providers)
        provider->Update();
    for (Gamepad* pad : m_gamepads)
        pad->Update();
}
