#pragma once

// The app's clocks: System (real milliseconds) and Game (smoothed, pausable milliseconds).
// Reads GetPreciseTickMs once per Update.

#include <cstddef>
#include <cstdint>

class GameTimer
{
public:
    GameTimer();
    virtual ~GameTimer();

    // Restarts measuring from now; the Game clock and the samples stay.
    void Reset();
    // Once per frame.
    void Update();

    uint32_t GetSystemTick() const { return m_systemTick; }
    uint32_t GetGameTick() const { return m_gameTick; }
    int32_t GetDeltaMs() const { return m_deltaMs; }
    float GetFrameStep() const { return m_frameStep; }
    int32_t GetFramesPerSecond() const { return m_fps; }
    bool IsPaused() const { return m_paused; }
    void SetPaused(bool paused) { m_paused = paused; }

private:
    uint32_t m_lastTick = 0;
    uint32_t m_systemTick = 0;
    uint32_t m_nextFpsTime = 0;
    uint32_t m_gameTick = 0;
    int32_t m_fps = 0;
    int32_t m_frameCounter = 0;
    bool m_paused = false;
    int32_t m_deltaMs = 0;
    float m_frameStep = 1.0f;
    static constexpr size_t kSampleCount = 8;
    float m_samples[kSampleCount] = {};
    size_t m_sampleCount = 0;
    size_t m_nextSample = 0;
    // Real milliseconds measured minus milliseconds handed out as deltaMs; fed back when it drifts.
    int64_t m_balanceMs = 0;
};
