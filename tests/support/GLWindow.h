#pragma once

// A hidden window with a current OpenGL 2.1 compatibility context, for tests that draw and read pixels back,
// and the colour comparison those tests share.

#include <cstdint>
#include <string>

#include <gtest/gtest.h>

struct SDL_Window;

class TestGLWindow
{
public:
    TestGLWindow() = default;
    ~TestGLWindow() { Close(); }
    TestGLWindow(const TestGLWindow&) = delete;
    TestGLWindow& operator=(const TestGLWindow&) = delete;

    // Starts SDL's video, opens the window with an 8-bit alpha double buffer, makes its context current and sets
    // the viewport to the whole window with face culling off. On failure, false with SDL's error.
    bool Open(const char* title, int width, int height, std::string* error);
    // Deletes the context and the window and shuts SDL down; safe to call twice.
    void Close();

private:
    SDL_Window* m_window = nullptr;
    void* m_context = nullptr;
    bool m_sdlStarted = false;
};

// Mesa's software rasteriser allocates from code it compiles at run time, which leak reports cannot attribute to
// a library: GL tests leave the allocations made while they draw out of leak checking. Pauses nest.
void PauseLeakChecks(bool pause);

// Leak checks paused for its lifetime.
class LeakChecksPaused
{
public:
    LeakChecksPaused() { PauseLeakChecks(true); }
    ~LeakChecksPaused() { PauseLeakChecks(false); }
    LeakChecksPaused(const LeakChecksPaused&) = delete;
    LeakChecksPaused& operator=(const LeakChecksPaused&) = delete;
};

// Each 8-bit channel of the two colour words lies within tolerance.
::testing::AssertionResult NearColor(uint32_t actual, uint32_t expected, int tolerance = 2);
