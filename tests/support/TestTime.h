#pragma once

// Real-time bounds of the tests. Every wait on a real clock (a server event, a log line, a program run)
// takes its limit from here, so a busy machine makes the suite slow, never red. The limits are generous
// and scale with one setting: VANTOR_TEST_TIME_SCALE (a positive number, default 1).

#include <chrono>
#include <cstdlib>

inline double TestTimeScale()
{
    static const double scale = [] {
        const char* text = std::getenv("VANTOR_TEST_TIME_SCALE");
        const double value = text ? std::atof(text) : 0.0;
        return value > 0.0 ? value : 1.0;
    }();
    return scale;
}

// A real-time limit of the given base length, scaled.
inline int TestTimeLimitMs(int baseMs)
{
    return static_cast<int>(baseMs * TestTimeScale());
}

inline std::chrono::milliseconds TestTimeLimit(std::chrono::milliseconds base)
{
    return std::chrono::milliseconds(TestTimeLimitMs(static_cast<int>(base.count())));
}
