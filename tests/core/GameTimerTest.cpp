#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <deque>
#include <vector>

#include "vantor/core/GameTimer.h"
#include "vantor/platform/PreciseClock.h"

namespace
{

double g_nowMs = 0;
double ManualClock() { return g_nowMs; }

class GameTimerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_nowMs = 0;
        SetPreciseClockOverride(&ManualClock);
    }
    void TearDown() override { SetPreciseClockOverride(nullptr); }

    // Advances the manual clock and updates.
    void Frame(double ms)
    {
        g_nowMs += ms;
        m_timer.Update();
    }

    GameTimer m_timer;
};

// The frame-time algorithm exactly as first written: carries only differences of 1 to 4 ms.
class LiteralTimer
{
public:
    void Reset(uint32_t now) { lastTick = systemTick = now; }
    int32_t Update(uint32_t now)
    {
        systemTick = now;
        int32_t raw = int32_t(systemTick - lastTick);
        if (raw > 100)
            raw = 100;
        samples.push_back(float(raw));
        if (samples.size() > 8)
            samples.pop_front();
        float sum = 0;
        for (float s : samples)
            sum += s;
        const int32_t smoothed = int32_t(sum / float(samples.size()));
        const int32_t difference = raw - smoothed;
        lastTick = systemTick;
        if (difference >= 1 && difference <= 4)
            lastTick = systemTick - uint32_t(difference);
        return smoothed;
    }
    uint32_t lastTick = 0, systemTick = 0;
    std::deque<float> samples;
};

TEST_F(GameTimerTest, FirstUpdateClampsAndFpsWaitsOneSecond)
{
    g_nowMs = 5000;
    m_timer.Update();
    EXPECT_EQ(m_timer.GetDeltaMs(), 100);
    EXPECT_EQ(m_timer.GetGameTick(), 100u);
    EXPECT_EQ(m_timer.GetSystemTick(), 5000u);
    EXPECT_EQ(m_timer.GetFramesPerSecond(), 0);
    // 60 frames of 16 ms: the count is taken only after the first second has passed.
    for (int i = 0; i < 60; ++i)
        Frame(16);
    EXPECT_EQ(m_timer.GetSystemTick(), 5960u);
    EXPECT_EQ(m_timer.GetFramesPerSecond(), 0);
    Frame(16);
    Frame(16);
    Frame(16);
    EXPECT_EQ(m_timer.GetFramesPerSecond(), 63);
}

TEST_F(GameTimerTest, SpikeIsClampedAndSmoothed)
{
    g_nowMs = 1000;
    m_timer.Reset();
    for (int i = 0; i < 7; ++i)
        Frame(16);
    EXPECT_EQ(m_timer.GetDeltaMs(), 16);
    Frame(5000);
    EXPECT_EQ(m_timer.GetDeltaMs(), 26);
    EXPECT_EQ(m_timer.GetSystemTick(), 6112u);
}

TEST_F(GameTimerTest, FrameStep)
{
    m_timer.Reset();
    for (int i = 0; i < 8; ++i)
        Frame(16);
    EXPECT_FLOAT_EQ(m_timer.GetFrameStep(), 0.8f);
    for (int i = 0; i < 8; ++i)
        Frame(33);
    EXPECT_EQ(m_timer.GetDeltaMs(), 33);
    EXPECT_FLOAT_EQ(m_timer.GetFrameStep(), 1.65f);
}

TEST_F(GameTimerTest, PausedStopsOnlyTheGameClock)
{
    m_timer.Reset();
    for (int i = 0; i < 10; ++i)
        Frame(16);
    const uint32_t game = m_timer.GetGameTick();
    m_timer.SetPaused(true);
    for (int i = 0; i < 100; ++i)
        Frame(16);
    EXPECT_EQ(m_timer.GetGameTick(), game);
    EXPECT_EQ(m_timer.GetSystemTick(), 1760u);
    EXPECT_EQ(m_timer.GetDeltaMs(), 16);
    EXPECT_GT(m_timer.GetFramesPerSecond(), 0);
    m_timer.Reset();
    EXPECT_FALSE(m_timer.IsPaused());
}

TEST_F(GameTimerTest, SixtyFramesPerSecondMatchesTheLiteralAlgorithm)
{
    // 60 fps with a spike in the middle: while the smoothed time stays near real time (here for 16 s of
    // jittered frames), every delta equals the original algorithm's.
    LiteralTimer literal;
    g_nowMs = 250;
    m_timer.Reset();
    literal.Reset(250);
    for (int i = 0; i < 1000; ++i)
    {
        g_nowMs += (i == 500) ? 4000.0 : 1000.0 / 60.0;
        m_timer.Update();
        ASSERT_EQ(m_timer.GetDeltaMs(), literal.Update(uint32_t(g_nowMs))) << "frame " << i;
    }
}

TEST_F(GameTimerTest, SteadySixtyCarriesTheSurplusMillisecond)
{
    m_timer.Reset();
    for (int i = 0; i < 8; ++i)
        Frame(16);
    Frame(17);
    EXPECT_EQ(m_timer.GetDeltaMs(), 16);
    // The surplus millisecond is measured again with the next frame: raw 17, still 16 smoothed.
    Frame(16);
    EXPECT_EQ(m_timer.GetDeltaMs(), 16);
    Frame(16);
    EXPECT_EQ(m_timer.GetDeltaMs(), 16);
    EXPECT_EQ(m_timer.GetGameTick(), 11u * 16u);
}

TEST_F(GameTimerTest, GameClockTracksRealTimeAtAnyFrameRate)
{
    // The original algorithm runs 1.33 times real time at 0.5 ms frames, 1.11 at 1.5 ms and 1.0045 at 16.7 ms;
    // the mended one stays within its 100 ms band of real time.
    for (double frameMs : {0.25, 0.5, 1.5, 2.5, 7.0, 1000.0 / 60.0, 16.7, 33.3, 40.0})
    {
        SCOPED_TRACE(frameMs);
        GameTimer timer;
        LiteralTimer literal;
        g_nowMs = 0;
        timer.Reset();
        literal.Reset(0);
        int64_t literalTotal = 0;
        const int frames = int(60000.0 / frameMs);
        for (int i = 0; i < frames; ++i)
        {
            g_nowMs = (i + 1) * frameMs;
            timer.Update();
            literalTotal += literal.Update(uint32_t(g_nowMs));
        }
        const double real = g_nowMs;
        const double game = timer.GetGameTick();
        EXPECT_LE(std::fabs(game - real), 101.0) << "game " << game << " real " << real << " literal " << literalTotal;
    }
}

}  // namespace

namespace
{

TEST(PreciseClock, MonotonicFromProgramStartAndInjectable)
{
    const double first = GetPreciseTickMs();
    EXPECT_GE(first, 0.0);
    double previous = first;
    for (int i = 0; i < 1000; ++i)
    {
        const double now = GetPreciseTickMs();
        EXPECT_GE(now, previous);
        previous = now;
    }
    g_nowMs = 1e10;  // far beyond 32 bits of milliseconds: no wrap or float truncation in the clock itself
    SetPreciseClockOverride(&ManualClock);
    EXPECT_EQ(GetPreciseTickMs(), 1e10);
    SetPreciseClockOverride(nullptr);
    EXPECT_GE(GetPreciseTickMs(), previous);
    EXPECT_LT(GetPreciseTickMs(), 1e9);
}

TEST(GameTimerWrap, TicksWrapPastThirtyTwoBits)
{
    g_nowMs = 4294967295.0 - 40.0;
    SetPreciseClockOverride(&ManualClock);
    GameTimer timer;
    timer.Reset();
    for (int i = 0; i < 8; ++i)
    {
        g_nowMs += 16;
        timer.Update();
    }
    SetPreciseClockOverride(nullptr);
    EXPECT_EQ(timer.GetDeltaMs(), 16);
    EXPECT_EQ(timer.GetGameTick(), 8u * 16u);
}

}  // namespace
