#pragma once

#include <cstdint>

// One hand-moved clock for the app's precise clock (and with it both clocks of the game timer) and the HTTP
// client's clocks, so the client's time rules run without real waiting. One at a time; restores the real
// clocks when it goes.
class ManualClock
{
public:
    explicit ManualClock(double startMs = 1000.0);
    ~ManualClock();
    ManualClock(const ManualClock&) = delete;
    ManualClock& operator=(const ManualClock&) = delete;

    void Advance(double ms);
    void Set(double ms);
    double Now() const;
};
