/*
 * Opens and tears down a hidden SDL window with an OpenGL context for pixel tests, toggles
 * LeakSanitizer when the build uses AddressSanitizer, and compares colour words channel by
 * channel. Open and Close share three members so Close can release whatever a partial Open left.
 */
#include "tests/support/GLWindow.h"

#include <SDL.h>
#include <GL/gl.h>

#include <cstdio>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
// Clang reports AddressSanitizer through __has_feature and GCC defines __SANITIZE_ADDRESS__, so
// either one enables the LeakSanitizer calls.
#define GL_WINDOW_WITH_LSAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define GL_WINDOW_WITH_LSAN 1
#endif
#if defined(GL_WINDOW_WITH_LSAN)
#include <sanitizer/lsan_interface.h>
#endif

void PauseLeakChecks(bool pause)
{
#if defined(GL_WINDOW_WITH_LSAN)
    if (pause)
        __lsan_disable();
    else
        __lsan_enable();
#else
    (void)pause;
#endif
}

bool TestGLWindow::Open(const char* title, int width, int height, std::string* error)
{
    // Closing first lets a second Open release the previous window and SDL start.
    Close();
    if (SDL_Init(SDL_INIT_VIDEO) != 0)
    {
        *error = SDL_GetError();
        return false;
    }
    // Recorded right after SDL starts so that Close after a later failure calls SDL_Quit.
    m_sdlStarted = true;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    m_window = SDL_CreateWindow(title, 0, 0, width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (m_window)
        m_context = SDL_GL_CreateContext(m_window);
    // The error text is taken before Close, which also shuts SDL down.
    if (!m_window || !m_context)
    {
        *error = SDL_GetError();
        Close();
        return false;
    }
    SDL_GL_MakeCurrent(m_window, m_context);
    glViewport(0, 0, width, height);
    glDisable(GL_CULL_FACE);
    return true;
}

void TestGLWindow::Close()
{
    if (m_context)
        SDL_GL_DeleteContext(m_context);
    if (m_window)
        SDL_DestroyWindow(m_window);
    if (m_sdlStarted)
        SDL_Quit();
    m_context = nullptr;
    m_window = nullptr;
    m_sdlStarted = false;
}

::testing::AssertionResult NearColor(uint32_t actual, uint32_t expected, int tolerance)
{
    for (int shift = 0; shift < 32; shift += 8)
    {
        // Channel at this shift from each word; e.g. with tolerance 2, bytes 0x10 and 0x13 differ
        // by 3 and fail.
        const int a = int((actual >> shift) & 0xFF), e = int((expected >> shift) & 0xFF);
        if (a - e > tolerance || e - a > tolerance)
        {
            char text[64];
            std::snprintf(text, sizeof(text), "%08X is not near %08X", actual, expected);
            return ::testing::AssertionFailure() << text;
        }
    }
    return ::testing::AssertionSuccess();
}
