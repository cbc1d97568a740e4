#include "vantor/core/GameTimer.h"

#include <cstddef>

#include "vantor/platform/PreciseClock.h"

namespace
{

const int32_t kMaxFrameMs = 100;
// How far the handed-out time may lag or lead the measured time before it is fed back. Wide enough that
// the smoothing of ordinary frame-time changes (which evens out by itself) is left alone.
const int64_t kBalanceBandMs = 100;

// The low 32 bits of the whole milliseconds; the uint32 ticks wrap safely.
uint32_t ClockNow()
{
    const double now = GetPreciseTickMs();
    return now > 0.0 ? static_cast<uint32_t>(static_cast<uint64_t>(now)) : 0u;
}

}  // namespace

GameTimer::GameTimer() = default;

GameTimer::~GameTimer() = default;

void GameTimer::Reset()
{
    m_lastTick = m_systemTick = ClockNow();
    m_paused = false;
    m_frameCounter = 0;
    m_fps = 0;
    m_nextFpsTime = 0;
    m_frameStep = 1.0f;
    m_balanceMs = 0;
}

void GameTimer::Update()
{
    const uint32_t previousSystemTick = m_systemTick;
    m_systemTick = ClockNow();

    int32_t raw = static_cast<int32_t>(m_systemTick - m_lastTick);
    if (raw > kMaxFrameMs)
        raw = kMaxFrameMs;

    // The latest samples in a ring, the oldest overwritten: a frame allocates nothing.
    m_samples[m_nextSample] = static_cast<float>(raw);
    m_nextSample = (m_nextSample + 1) % kSampleCount;
    if (m_sampleCount < kSampleCount)
        m_sampleCount++;
    float sum = 0.0f;
    for (size_t i = 0; i < m_sampleCount; i++)
        sum += m_samples[i];
    const float mean = sum / static_cast<float>(m_sampleCount);
    const int32_t smoothed = static_cast<int32_t>(mean);

    const int32_t difference = raw - smoothed;
    int32_t delta = smoothed;
    m_lastTick = m_systemTick;
    if (difference >= 1 && difference <= 4)
        m_lastTick = m_systemTick - static_cast<uint32_t>(difference);

    // Truncation and the carry above make the smoothed time drift from real time when frames are a few
    // milliseconds or shorter; keep the total within a band of the real (clamped) time by feeding the
    // excess back.
    int32_t real = static_cast<int32_t>(m_systemTick - previousSystemTick);
    if (real > kMaxFrameMs)
        real = kMaxFrameMs;
    if (real < 0)
        real = 0;
    int64_t balance = m_balanceMs + real - delta;
    if (balance > kBalanceBandMs)
    {
        delta += static_cast<int32_t>(balance - kBalanceBandMs);
    }
    else if (balance < -kBalanceBandMs)
    {
        int64_t reduced = delta - (-kBalanceBandMs - balance);
        delta = static_cast<int32_t>(reduced < 0 ? 0 : reduced);
    }
    m_balanceMs += real - delta;

    m_deltaMs = delta;
    if (!m_paused)
        m_gameTick += static_cast<uint32_t>(m_deltaMs);
    m_frameStep = static_cast<float>(m_deltaMs) / 20.0f;

    if (m_nextFpsTime < m_systemTick)
    {
        m_nextFpsTime = m_systemTick + 1000;
        m_fps = m_frameCounter;
        m_frameCounter = 0;
    }
    m_frameCounter++;
}
