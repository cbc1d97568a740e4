#pragma once

// A game app on the manual clock and the fake platform with the game's own fonts and pictures from the build,
// its first frame run on a screen of a chosen size (so "GUI" holds the title screen). Screens are built as the
// game builds them and measured where they are drawn: every control's box, from its "pos2d" and its parents',
// less its alignment offset, and its "size2d".

#include <unistd.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "source/App.h"
#include "tests/game/GameTestSupport.h"
#include "tests/game/endtoend/ProgramFolder.h"
#include "tests/support/FakeBackend.h"
#include "tests/support/LogCapture.h"
#include "vantor/core/Entity.h"
#include "vantor/core/EntityComponent.h"
#include "vantor/core/MessageManager.h"
#include "vantor/core/Services.h"
#include "vantor/gui/EntityAccessors.h"
#include "vantor/media/QVFont.h"
#include "vantor/platform/DrawMath.h"
#include "vantor/platform/PlatformState.h"
#include "vantor/platform/ScreenScaling.h"

struct WindowSize
{
    int width;
    int height;
};

inline std::string SizeName(const WindowSize& size)
{
    return std::to_string(size.width) + "x" + std::to_string(size.height);
}

class ScreenLayoutFixture
{
public:
    // Components that draw something or take a finger: an entity with one of them is a control.
    static bool IsControl(Entity* entity)
    {
        static const char* const kinds[] = {"Button2D",        "TouchHandler", "TouchHandlerArcade", "TouchDrag",
                                            "InputTextRender", "TextRender",   "TextBoxRender",      "OverlayRender",
                                            "RectRender",      "LogDisplay",   "Slider"};
        for (const char* kind : kinds)
            if (entity->FindComponentByName(kind))
                return true;
        return false;
    }

    // Where the entity is drawn: its "pos2d" and its parents' added up, less its alignment offset, and its size.
    static Rect ScreenRect(Entity* entity)
    {
        const Vector2 size = GetEntitySize(entity);
        Vector2 pos = GetEntityPosition(entity) - ComputeAlignmentOffset(size, int32_t(GetEntityAlignment(entity)));
        for (Entity* parent = entity->GetParent(); parent; parent = parent->GetParent())
            pos += GetEntityPosition(parent);
        return Rect(pos, size);
    }

    static std::string Describe(const Rect& r)
    {
        std::ostringstream out;
        out << "(" << r.left << ", " << r.top << ") - (" << r.right << ", " << r.bottom << ")";
        return out.str();
    }

    static std::string PathOf(Entity* entity)
    {
        std::string path = entity->GetName();
        for (Entity* e = entity->GetParent(); e && e->GetParent(); e = e->GetParent())
            path = e->GetName() + "/" + path;
        return path;
    }

    static bool Shown(Entity* entity)
    {
        Variant* alpha = entity->GetVariantDB()->FindVariable("alpha");
        if (alpha && alpha->GetKind() == Variant::Kind::Float && alpha->GetFloat() <= 0.01f)
            return false;
        Variant* visible = entity->GetVariantDB()->FindVariable("visible");
        return !(visible && visible->GetKind() == Variant::Kind::Uint32 && visible->GetUint32() == 0);
    }

    // Lines naming each shown control below root (root included) whose box is not inside bounds; the content of a
    // scroll area scrolls up and down, so it only has to lie between the area's left and right edges. A cover of
    // the whole window (a darkening, a background) is no control. Subtrees whose root is named in skip are left out.
    static std::vector<std::string> ControlsOutside(Entity* root, const Rect& bounds,
                                                    const std::vector<std::string>& skip = {})
    {
        std::vector<std::string> out;
        Collect(root, bounds, false, skip, out);
        return out;
    }

    struct DrawnControl
    {
        std::string path;
        Rect rect;
    };
    // The shown controls below root (root included), in the tree's order, with the paths of their names, leaving
    // out subtrees whose root is named in skip and controls that bob (they move about their place on their own).
    static std::vector<DrawnControl> DrawnControls(Entity* root, const std::vector<std::string>& skip = {})
    {
        std::vector<DrawnControl> out;
        std::vector<Entity*> pending{root};
        while (!pending.empty())
        {
            Entity* e = pending.back();
            pending.pop_back();
            bool skipped = !Shown(e);
            for (const std::string& name : skip)
                skipped = skipped || e->GetName() == name;
            if (skipped)
                continue;
            if (IsControl(e) && !e->FindComponentByName("ic_bob"))
                out.push_back({PathOf(e), ScreenRect(e)});
            const std::vector<Entity*>& children = e->GetChildren();
            for (auto it = children.rbegin(); it != children.rend(); ++it)
                pending.push_back(*it);
        }
        return out;
    }

private:
    static void Collect(Entity* entity, const Rect& bounds, bool sideways, const std::vector<std::string>& skip,
                        std::vector<std::string>& out)
    {
        for (const std::string& name : skip)
            if (entity->GetName() == name)
                return;
        if (!Shown(entity))
            return;
        const Rect r = ScreenRect(entity);
        const float slack = 0.5f;
        const bool cover = r.left == 0 && r.top == 0 && r.right == GetScreenWidthF() && r.bottom == GetScreenHeightF();
        if (IsControl(entity) && !cover && (r.left < bounds.left - slack || r.right > bounds.right + slack ||
                                  (!sideways && (r.top < bounds.top - slack || r.bottom > bounds.bottom + slack))))
            out.push_back(PathOf(entity) + " at " + Describe(r) + " outside " + Describe(bounds));
        Rect inner = bounds;
        bool innerSideways = sideways;
        if (entity->FindComponentByName("Scroll"))
        {
            inner = Rect(std::max(r.left, bounds.left), bounds.top, std::min(r.right, bounds.right), bounds.bottom);
            innerSideways = true;
        }
        for (Entity* child : entity->GetChildren())
            Collect(child, inner, innerSideways, skip, out);
    }
};

// The game's font files loaded into slots 0 and 1 as the app loads them on a screen over 480 pixels.
inline ::testing::AssertionResult LoadGameFonts(App& app)
{
    const char* files[2] = {"font_century_gothicx2.qvfont", "font_century_gothic_bigx2.qvfont"};
    for (int32_t slot = 0; slot < 2; slot++)
    {
        std::ifstream in(std::string(VANTOR_BIN_DIR) + "/interface/" + files[slot], std::ios::binary);
        const std::vector<uint8_t> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (data.empty() || !app.GetFont(slot)->LoadFromMemory(data.data(), static_cast<int32_t>(data.size())))
            return ::testing::AssertionFailure() << "cannot load " << files[slot];
    }
    return ::testing::AssertionSuccess();
}

// A started game app with the game's fonts and data on a screen of the given size, its first frame run.
class SizedGameApp : public ScreenLayoutFixture, public GameAppSteps
{
public:
    // With startedAt, the program first had a screen of that size (whose pixel density it keeps).
    ::testing::AssertionResult Start(const WindowSize& size, const WindowSize* startedAt = nullptr)
    {
        m_scope = std::make_unique<GameAppScope>(&m_backend);
        ::testing::AssertionResult linked = LinkProgramFolders(m_scope->dir());
        if (!linked)
            return linked;
        if (startedAt)
        {
            SetScreenSizeAndOrientation(startedAt->width, startedAt->height, 3);
            EstimateScreenPPI();
        }
        SetScreenSizeAndOrientation(size.width, size.height, 3);
        ::testing::AssertionResult fonts = LoadGameFonts(*App());
        if (!fonts)
            return fonts;
        Frame(0);
        if (!Find("MainMenu"))
            return ::testing::AssertionFailure() << "no title screen after the first frame";
        return ::testing::AssertionSuccess();
    }

    ~SizedGameApp()
    {
        m_scope.reset();
        OverridePlatformId(PlatformId::None);
        ResetScreenState();
    }

    // A finger going down at from, moving to to in a few steps and going up, as the window layer posts them.
    void Drag(const Vector2& from, const Vector2& to)
    {
        MessageManager* messages = MessageManagerInstance();
        messages->PostGUIWithParm(MessageType::TouchStart, from.x, from.y, 0, 0, TimingSystem::System);
        Frame(16);
        for (int step = 1; step <= 8; step++)
        {
            const Vector2 at = from + (to - from) * (step / 8.0f);
            messages->PostGUIWithParm(MessageType::TouchMove, at.x, at.y, 0, 0, TimingSystem::System);
            Frame(16);
        }
        messages->PostGUIWithParm(MessageType::TouchEnd, to.x, to.y, 0, 0, TimingSystem::System);
        Frame(16);
    }

private:
    FakeBackend m_backend;
    LogCapture m_log;
};
