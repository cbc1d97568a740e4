#pragma once

#include <cstdint>

#include "vantor/gamepad/Gamepad.h"

struct _SDL_GameController;
struct _SDL_Joystick;

// One controller opened through SDL. A controller SDL knows a mapping for reports, in our numbering:
// buttons A 0, B 1, X 2, Y 3, left shoulder 4, right shoulder 5, guide 6, start 7, left stick 8, back 9
// (the game's Back button), right stick 10, misc 11, paddles 12 to 15; axes left x 0, left y 1,
// left trigger 3, right trigger 4, right x 5, right y 6 (the right stick); the d-pad as hat 0.
// Other joysticks report their raw axes, buttons and hats by SDL's numbers.
class SdlGamepad : public Gamepad
{
public:
    explicit SdlGamepad(int deviceIndex);
    ~SdlGamepad() override;

    bool Init() override;
    void Kill() override;
    void Update() override;

    // SDL hat bits (up 1, right 2, down 4, left 8) to degrees: 0 up, 45 up-right, ... 315 up-left;
    // -1 when centred or when the bits make no direction.
    static int32_t HatBitsToDegrees(uint8_t bits);
    // SDL axis value to -1..1.
    static float AxisValueToFloat(int16_t value);

private:
    static constexpr int MaxHats = 4;

    int m_deviceIndex;
    _SDL_GameController* m_controller = nullptr;
    _SDL_Joystick* m_joystick = nullptr;
    int32_t m_hatDegrees[MaxHats] = {-1, -1, -1, -1};
};
