#pragma once

// Real-time bounds of the tests. Every wait on a real clock (a server event, a log line, a program run)
// takes its limit from here, so a busy machine makes the suite slow, never red. The limits are generous
// and scale with one setting: VANTOR_TEST_TIME_SCALE (a positive number, default 1), given when the build is
// configured (cmake/TestTime.cmake scales each test's time-out with it too) or in a test's environment.

#include <chrono>

// The setting's value: the test's environment, else the value the build was configured with, else 1.
double TestTimeScale();

// A real-time limit of the given base length, scaled.
inline int TestTimeLimitMs(int baseMs)
{
    return static_cast<int>(baseMs * TestTimeScale());
}

inline std::chrono::milliseconds TestTimeLimit(std::chrono::milliseconds base)
{
    return std::chrono::milliseconds(TestTimeLimitMs(static_cast<int>(base.count())));
}
