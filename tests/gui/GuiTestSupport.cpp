/*
 * Implements the shared GUI test helpers: a recorder that connects to an entity's touch functions
 * and keeps each call as text, a helper that posts a window-layer touch and runs one frame, a
 * builder for positioned boxes, and the fixture that creates an app per test and drives it one
 * frame at a time on the manual clock.
 */
#include "tests/gui/GuiTestSupport.h"

#include <cstdio>

#include "tests/support/services/TestApp.h"
#include "vantor/core/Services.h"
#include "vantor/core/Variant.h"
#include "vantor/gui/FocusComponents.h"
#include "vantor/platform/ScreenScaling.h"

TouchRecorder::TouchRecorder(Entity* entity, bool withOverMove)
{
    std::vector<std::string> names = {"OnTouchStart", "OnOverStart", "OnOverEnd", "OnTouchEnd"};
    if (withOverMove)
        names.push_back("OnOverMove");
    for (const std::string& name : names)
    {
        // Each name gets its own connection that captures the name by value, so every call is
        // labelled with the function that fired; items 2 and 3 of the list are read as unsigned
        // numbers.
        entity->GetFunction(name)->Connect([this, name](VariantList* list) {
            calls.push_back(name + "(" + std::to_string(list->Get(2).GetUint32()) + "," +
                            std::to_string(list->Get(3).GetUint32()) + ")");
        });
    }
    entity->GetFunction("OnPinchMod")->Connect([this](VariantList* list) {
        char text[64];
        // Seven decimals keep the pinch amount precise enough for tests to compare it as text;
        // snprintf cuts anything past 63 characters.
        std::snprintf(text, sizeof(text), "OnPinchMod(%.7f)", list->Get(1).GetFloat());
        calls.push_back(text);
    });
}

std::string TouchRecorder::Joined() const
{
    std::string out;
    // A space is added only between entries, so an empty recorder gives an empty string and a
    // single call gets no leading space.
    for (const std::string& call : calls)
        out += (out.empty() ? "" : " ") + call;
    return out;
}

void PostTouch(TestApp* app, MessageType type, float x, float y, uint32_t finger)
{
    MessageManagerInstance()->PostGUIWithParm(type, x, y, finger, 0, TimingSystem::System);
    app->UpdateFrame();
}

Entity* AddBox(Entity* parent, const std::string& name, float x, float y, float w, float h)
{
    Entity* e = parent->AddChild(new Entity(name));
    e->GetVar("pos2d")->Assign(Vector2(x, y));
    e->GetVar("size2d")->Assign(Vector2(w, h));
    return e;
}

void GuiAppTest::SetUp()
{
    m_app = std::make_unique<TestAppScope>();
    SetScreenSizeAndOrientation(1024, 768, 3);
    EnsureEntityFocus(Root(), false, 0, 0);
    // The clocks start with the first frame.
    Frame(0);
}

void GuiAppTest::TearDown()
{
    m_app.reset();
    ResetScreenState();
}

void GuiAppTest::Frame(double ms)
{
    AdvanceManualClock(ms);
    (*m_app)->UpdateFrame();
}
