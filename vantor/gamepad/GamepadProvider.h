#pragma once

#include <string>

#include "vantor/core/Signals.h"

// One input API that finds controllers and hands them to the GamepadManager.
class GamepadProvider : public SignalReceiver
{
public:
    virtual ~GamepadProvider() {}
    virtual std::string GetName() = 0;
    virtual bool Init() = 0;
    virtual void Kill() = 0;
    virtual void Update() = 0;
};
