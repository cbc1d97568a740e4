#pragma once

#include <cstdint>
#include <list>
#include <vector>

class Gamepad;
class GamepadProvider;

// Owns the gamepad providers and the pads they find, and updates both once per frame.
class GamepadManager
{
public:
    GamepadManager();
    virtual ~GamepadManager();

    // Takes ownership. Returns the provider once its Init succeeded; otherwise deletes it and returns null.
    GamepadProvider* AddProvider(GamepadProvider* provider);
    // Takes ownership. A pad whose Init fails is deleted.
    void AddGamepad(Gamepad* pad);
    Gamepad* GetGamepad(int32_t index);
    int32_t GetGamepadCount() const { return (int32_t)m_gamepads.size(); }
    // Index of the first pad added, -1 before any.
    int32_t GetDefaultGamepadIndex() const { return m_defaultGamepad; }
    Gamepad* GetDefaultGamepad() { return GetGamepad(m_defaultGamepad); }
    void Update();
    // Closes and deletes every provider and pad; the program calls it before the device layer shuts down.
    void Kill();

private:
    int32_t m_defaultGamepad = -1;
    std::list<GamepadProvider*> m_providers;
    std::vector<Gamepad*> m_gamepads;
};
