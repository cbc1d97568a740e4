#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/platform/FakePlatformApp.h"
#include "vantor/platform/Ortho2D.h"
#include "vantor/platform/PlatformState.h"
#include "vantor/platform/ScreenScaling.h"
#include "vantor/platform/VideoModes.h"
#include "tests/support/FakeBackend.h"

// A fake backend and a recording app installed, the platform's program-wide state back at its start
// values, and EnterOrtho2D recorded instead of drawn.
class PlatformTest : public ::testing::Test
{
protected:
    PlatformTest() : app(backend.log)
    {
        ResetPlatformState();
        ResetScreenState();
        ClearVideoModeTable();
        ResetOrtho2DState();
        hookLog = &backend.log;
        SetEnterOrtho2DHook(&RecordEnterOrtho2D);
    }

    ~PlatformTest() override
    {
        SetEnterOrtho2DHook(nullptr);
        hookLog = nullptr;
        ResetPlatformState();
        ResetScreenState();
        ClearVideoModeTable();
    }

    // A window and context as start-up leaves them, without running start-up.
    void OpenWindow(int32_t width = 1024, int32_t height = 768)
    {
        backend.windowExists = true;
        backend.contextExists = true;
        backend.clientWidth = width;
        backend.clientHeight = height;
        SetWindowPixelSize(width, height);
        backend.log.clear();
    }

    std::vector<std::string> Log(const std::vector<std::string>& prefixes) const { return backend.LogWith(prefixes); }

    FakeBackend backend;
    FakePlatformApp app;

private:
    static void RecordEnterOrtho2D()
    {
        if (hookLog)
            hookLog->push_back("EnterOrtho2D");
    }
    static inline std::vector<std::string>* hookLog = nullptr;
};
