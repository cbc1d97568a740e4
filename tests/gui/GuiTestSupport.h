#pragma once

// Shared helpers of the GUI tests.

#include <cstdint>
#include <string>
#include <vector>

#include <memory>

#include <gtest/gtest.h>

#include "tests/support/LogCapture.h"
#include "tests/support/services/TestApp.h"
#include "vantor/core/Entity.h"
#include "vantor/core/MessageManager.h"

class TestApp;

// Records the calls of an entity's touch functions as "Name(finger,inside)" ("OnPinchMod(amount)").
class TouchRecorder
{
public:
    explicit TouchRecorder(Entity* entity, bool withOverMove = true);
    std::vector<std::string> calls;
    void Clear() { calls.clear(); }
    std::string Joined() const;
};

// Posts a touch message of the window layer (system clock, no delay) and runs one frame, so the app marks
// the finger's TouchSlot and its input signal carries the touch into the tree.
void PostTouch(TestApp* app, MessageType type, float x, float y, uint32_t finger);

// An entity under the root at pos (x, y) of size (w, h); the root gets the focus components.
Entity* AddBox(Entity* parent, const std::string& name, float x, float y, float w, float h);

// A fresh app on the manual clock with a 1024 x 768 screen and the focus components on the root, without a
// window. The log is captured.
class GuiAppTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;
    Entity* Root() { return App()->GetEntityRoot(); }
    TestApp* App() { return m_app->Get(); }
    // Advances the manual clock and runs one frame.
    void Frame(double ms);

    LogCapture m_log;
    std::unique_ptr<TestAppScope> m_app;
};
