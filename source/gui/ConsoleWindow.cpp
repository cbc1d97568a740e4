/*
 * Builds the console window, lays it out and places it among the root's children. BuildConsoleLog
 * creates the parent, the framed rectangle with its log display, and the drag handle. A change of
 * the handle's position runs LayoutConsoleLog, so every move of the handle resizes the rectangle,
 * moves the chat bar and pushes the tool bar down. Moves come from a drag through
 * OnConsoleGrabDrag and MoveConsoleGrab, or from the remap in LayOutConsoleWindow.
 * CreateConsoleLog and CoverConsole watch the screens marked as covers, and PlaceConsoleWindow
 * restacks the console and switches its touch filter. Layout values go into the shared HudLayout,
 * which the clamps read back.
 */
#include "source/gui/ConsoleWindow.h"

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "source/App.h"
#include "source/gui/ChatBar.h"
#include "source/gui/HudLayout.h"
#include "source/gui/ScreenLayout.h"
#include "source/gui/ToolBar.h"
#include "source/gui/TouchControls.h"
#include "vantor/core/BaseApp.h"
#include "vantor/core/Entity.h"
#include "vantor/core/EntityComponent.h"
#include "vantor/core/Services.h"
#include "vantor/gui/EntityAccessors.h"
#include "vantor/gui/EntityFactories.h"
#include "vantor/gui/EntityLayout.h"
#include "vantor/gui/EntityUtils.h"
#include "vantor/gui/FilterInputComponent.h"
#include "vantor/gui/LogDisplayComponent.h"
#include "vantor/gui/TouchDragComponent.h"
#include "vantor/platform/ScreenScaling.h"

namespace
{
const char* kBorderFile = "game/gui_box_white.qvtex";
const char* kHandleFile = "interface/handle_horizontal.qvtex";
const uint32_t kGrabFadeMs = 300;
// The lines' distance from the window's left, top and bottom edges.
const float kConsoleLinesInset = 10;

// On "ConsoleLogParent": the screen height it was last laid out for.
const char* kLaidOutHeightVar = "laidOutHeight";
// On a screen that covers the console (Uint32 1).
const char* kCoversConsoleVar = "coversConsole";
// The filter that keeps touches from a covered console.
const char* kCoveredFilterName = "CoveredFilter";

Entity* Find(const std::string& name)
{
    Entity* root = GetRootEntity();
    return root ? root->FindEntityByName(name) : nullptr;
}

// The covering screens in this entity's tree, but for those on their way out.
void CollectCovers(Entity* entity, std::vector<Entity*>& covers)
{
    // A screen already marked for deletion no longer counts, so a cover on its way out does not
    // keep the console underneath.
    if (entity->IsMarkedForDeletion())
        return;
    Variant* mark = entity->GetVariantDB()->FindVariable(kCoversConsoleVar);
    // Only a Uint32 value other than 0 marks a cover; a variable of any other kind is ignored.
    if (mark && mark->GetKind() == Variant::Kind::Uint32 && mark->GetUint32() != 0)
        covers.push_back(entity);
    for (Entity* child : entity->GetChildren())
        CollectCovers(child, covers);
}

// While a screen covers the console, the screens ("GUI") are drawn after the console and a filter keeps every
// touch from it; with none left, the console is drawn last again and takes touches.
void PlaceConsoleWindow(Entity* parent)
{
    Entity* root = parent->GetParent();
    if (!root)
        return;
    const std::vector<Entity*>& children = root->GetChildren();
    const auto gui = std::find_if(children.begin(), children.end(),
                                  [](Entity* child) { return child->GetName() == "GUI"; });
    if (gui == children.end())
        return;
    std::vector<Entity*> covers;
    CollectCovers(*gui, covers);
    const bool covered = !covers.empty();
    // The console comes after "GUI" in the child list when it is drawn later, that is, on top of
    // the screens.
    const bool drawnOverScreens = std::find(children.begin(), children.end(), parent) > gui;
    // At most one of the two moves happens, and nothing moves when the order already fits the
    // covered state.
    if (covered && drawnOverScreens)
    {
        Entity* screens = *gui;
        root->DetachChild(screens, false);
        root->AddChild(screens);
    }
    else if (!covered && !drawnOverScreens)
    {
        root->DetachChild(parent, false);
        root->AddChild(parent);
    }
    if (!covered)
    {
        parent->DeleteComponentByName(kCoveredFilterName);
    }
    else if (!parent->FindComponentByName(kCoveredFilterName))
    {
        // The filter is created only once; a second cover finds it by name and adds no other.
        auto* filter = new FilterInputComponent();
        filter->SetName(kCoveredFilterName);
        parent->AttachComponent(filter);
        filter->GetVar("mode")->Assign(uint32_t(FilterInputComponent::kSkipTouchesInsideClip));
        // The clip rectangle spans the whole float range, so every touch falls inside it and the
        // skip mode drops all of them.
        const float far = std::numeric_limits<float>::max();
        filter->GetVar("clipRect")->Assign(Rect(-far, -far, far, far));
    }
}

// When a covering screen goes, the console takes its place again (the watch ends with the console).
void WatchCover(Entity* parent, Entity* cover)
{
    // The callback runs the whole placement again instead of changing anything itself, so other
    // covers that remain keep the console under the screens.
    parent->Connect(cover->GetDestroyedSignal(), [parent](Entity*) { PlaceConsoleWindow(parent); });
}

// The lines start below the frame-rate line while it shows, so that it covers none of them.
void PlaceLinesIn(Entity* rect)
{
    Entity* log = rect->FindEntityByName("ConsoleLog");
    if (!log)
        return;
    // The readout's bottom is in screen coordinates; subtracting the rectangle's y makes it a
    // distance inside the rectangle. For example, with the rectangle at y 0 and the readout's
    // bottom at 25, top is max(10, 25) = 25.
    const float readoutBottom = BaseAppInstance()->GetFpsReadoutRect().bottom;
    const float top = std::max(kConsoleLinesInset, readoutBottom - GetEntityPosition(rect).y);
    const float h = GetEntitySize(rect).y;
    SetEntityPosition(log, Vector2(GetEntityPosition(log).x, top));
    // With h at 350 and top at 25, the lines are 315 tall. A collapsed rectangle (21 tall) would
    // give a negative height, so the height stays at 1.
    SetEntitySize(log, Vector2(GetEntitySize(log).x, std::max(h - top - kConsoleLinesInset, 1.0f)));
}

void RecordConsoleLayout(const Vector2& size)
{
    HudLayout& layout = GetHudLayout();
    layout.consoleWidth = size.x;
    layout.consoleHeight = size.y;
    // For a screen 768 high, the upper band is 153.6, the lower band is 122.88 and the handle may
    // go down to 460.8.
    layout.upperBandHeight = 0.2f * GetScreenHeightF();
    layout.lowerBandHeight = ConsoleLowerBandHeight();
    layout.grabMinY = 0;
    layout.grabMaxY = 0.6f * GetScreenHeightF();
}
}  // namespace

float GetConsoleFontScale() { return FitFontScaleToScreenLines(0, 1.0f, IsTabletScreen() ? 30.0f : 20.0f); }

void CreateConsoleLog()
{
    Entity* root = GetRootEntity();
    if (!root)
        return;
    // Any earlier window is marked for deletion before the new one is added.
    root->MarkChildrenForDeletionByName("ConsoleLogParent", true);
    Entity* parent = BuildConsoleLog(MapFrom1024x768(0, 0), ConsoleWindowSize(), true);
    if (Entity* logic = root->FindEntityByName("GameLogic"))
        logic->GetVar("size2d")->Assign(GetScreenSizeF());
    if (parent)
    {
        // This is the base for the ratio that LayOutConsoleWindow uses to move the handle on the
        // next change of screen size.
        parent->GetVar(kLaidOutHeightVar)->Assign(GetScreenHeightF());
        parent->GetFunction("OnScreenSizeChanged")->Connect([parent](VariantList*) { LayOutConsoleWindow(parent); });
        // A screen already covering the console (the logon screen sliding away) keeps it under itself.
        std::vector<Entity*> covers;
        // The search starts at the root, so a cover that existed before the console did is also
        // watched.
        CollectCovers(root, covers);
        for (Entity* cover : covers)
            WatchCover(parent, cover);
        PlaceConsoleWindow(parent);
    }
}

Vector2 ConsoleWindowSize()
{
    // Both sizes are given for 1024 x 768; a width of 480 or less gets the narrower one.
    return GetScreenWidth() <= 480 ? MapFrom1024x768(904, 350) : MapFrom1024x768(934, 350);
}

float ConsoleLowerBandHeight() { return 0.16f * GetScreenHeightF(); }

void LayOutConsoleWindow(Entity* parent)
{
    HudLayout& layout = GetHudLayout();
    const Vector2 size = ConsoleWindowSize();
    RecordConsoleLayout(size);
    if (Entity* logic = GetRootEntity()->FindEntityByName("GameLogic"))
        logic->GetVar("size2d")->Assign(GetScreenSizeF());

    Entity* rect = parent->FindEntityByName("LogRectBG");
    if (rect)
        SetEntitySize(rect, Vector2(size.x, GetEntitySize(rect).y));
    if (Entity* log = rect ? rect->FindEntityByName("ConsoleLog") : nullptr)
    {
        // The lines are 28 narrower than the window, the same as when it was built.
        SetEntitySize(log, Vector2(size.x - 28, GetEntitySize(log).y));
        SetEntityFont(log, 0, GetConsoleFontScale());
    }
    if (Entity* bar = parent->FindEntityByName("ConsoleInputBG"))
    {
        SetEntitySize(bar, Vector2(size.x, ChatBarHeight()));
        if (Entity* field = bar->FindEntityByName("ConsoleInputBox"))
        {
            SetEntityFont(field, 0, GetConsoleFontScale());
            SetEntitySize(field, Vector2(size.x - MapXFrom1024(25), GetEntitySize(field).y));
        }
    }

    Entity* grab = FitConsoleGrabToScreen();

    // The handle, where it rests and where it is going keep their share of the screen's height.
    Variant* laidOut = parent->GetVar(kLaidOutHeightVar);
    // Example: laid out at 768 and now 1536 high gives a ratio of 2, so a handle at y 200 goes to
    // 400. A stored height of 0 or less leaves the ratio at 1.
    const float ratio = laidOut->GetFloat() > 0 ? GetScreenHeightF() / laidOut->GetFloat() : 1.0f;
    laidOut->Assign(GetScreenHeightF());
    // The tool bar keeps its place (it was laid out first): a handle that would now reach into it stays above it.
    Entity* items = Find("ItemsParent");
    // Two handle heights above the top of the tool bar. Without a tool bar, grabMaxY is the only
    // upper limit.
    const float below = items ? GetEntityPosition(items).y - 2.0f * layout.dragHandleHeight : layout.grabMaxY;
    const auto map = [&layout, ratio, below](const Vector2& pos) {
        const float y = std::min(std::min(pos.y * ratio, below), layout.grabMaxY);
        // x is always centred on the screen. The lower bound is applied last, so grabMinY wins
        // over a negative limit from the tool bar.
        return Vector2(0.5f * GetScreenWidthF(), std::max(y, layout.grabMinY));
    };
    // The resting place is only remapped once one has been recorded.
    if (layout.hasGrabRest)
        layout.grabRest = map(layout.grabRest);
    RemapEntityPosition(grab, map);
    // Lays the window out even when the remap left the handle where it was, in which case its
    // change signal may not run.
    LayoutConsoleLog();
    // The touch controls' room above the tool bar ends at the window laid out now.
    LayoutTouchControls();
}

Entity* FitConsoleGrabToScreen()
{
    // The handle as it is built at this size; the tool bar's grip, laid out before, sets the handles' height.
    Entity* grab = Find("ConsoleGrab");
    FitGripToScreen(grab);
    // When a tool bar exists, its grip has already set the handles' height, and that value is
    // kept.
    if (grab && !Find("ItemsParent"))
        GetHudLayout().dragHandleHeight = GetEntitySize(grab).y;
    return grab;
}

Entity* BuildConsoleLog(const Vector2& position, const Vector2& size, bool scrolling)
{
    App* app = AppInstance();
    Entity* root = GetRootEntity();
    if (!app || !root)
        return nullptr;
    HudLayout& layout = GetHudLayout();
    // The parent hangs directly under the root, where PlaceConsoleWindow looks for it next to
    // "GUI".
    Entity* parent = root->AddChild(new Entity("ConsoleLogParent"));

    Entity* rect = AddRectEntity(parent, position.x, position.y, size.x, size.y, kHudPanelColor, 0);
    rect->SetName("LogRectBG");
    if (EntityComponent* render = rect->FindComponentByName("RectRender"))
    {
        render->GetVar("bmpBorderFileName")->Assign(std::string(kBorderFile));
        render->GetVar("borderColor")->Assign(kHudBorderColor);
    }

    Entity* log = rect->AddChild(new Entity("ConsoleLog"));
    auto* display = new LogDisplayComponent();
    log->AttachComponent(display);
    // The display shows the lines of the App's game console, so they outlive the window.
    display->SetConsole(&app->GetGameConsole());
    SetEntityPosition(log, Vector2(kConsoleLinesInset, kConsoleLinesInset));
    SetEntitySize(log, Vector2(size.x - 28, size.y - 2 * kConsoleLinesInset));
    // Can move the lines' top below the frame-rate line, which overrides the position and height
    // just set.
    PlaceLinesIn(rect);

    RecordConsoleLayout(size);

    SetEntityFont(log, 0, GetConsoleFontScale());
    // The game console keeps its lines; the rebuilt window starts them after one empty line.
    VariantList empty{Variant(std::string())};
    (*display->GetFunction("AddLine"))(&empty);
    if (scrolling)
    {
        display->GetVar("enableScrolling")->Assign(uint32_t(1));
        if (Entity* bar = log->FindEntityByName("Scrollbar"))
            bar->GetVar("color")->Assign(kHudScrollBarColor);
    }

    // The handle starts centred across the screen at the parent's height.
    Entity* grab = AddImageEntity(parent, "ConsoleGrab", kHandleFile, 0.5f * GetScreenWidthF(),
                                  GetEntitySize(parent).y);
    SetEntityAlignment(grab, 5);
    FitGripToScreen(grab);
    auto* drag = new TouchDragComponent();
    grab->AttachComponent(drag);
    drag->GetFunction("OnTouchDragUpdate")->Connect(&OnConsoleGrabDrag);

    // The height is recorded before the handle is raised; the touch padding widens only the area
    // that takes touches.
    layout.dragHandleHeight = GetEntitySize(grab).y;
    SetEntityTouchPadding(grab, 5, 10, 5, 10);
    Vector2 pos = GetEntityPosition(grab);
    // Raised by a tenth of its own height.
    pos.y -= 0.1f * layout.dragHandleHeight;
    SetEntityPosition(grab, pos);
    // This connection is what makes every move of the handle lay the window out.
    grab->GetVar("pos2d")->ChangeSignal().Connect([](Variant*) { LayoutConsoleLog(); });
    return parent;
}

void RemoveConsoleLog()
{
    if (Entity* parent = Find("ConsoleLogParent"))
        parent->MarkForDeletion();
}

void LayoutConsoleLog()
{
    Entity* parent = Find("ConsoleLogParent");
    if (!parent)
        return;
    Entity* grab = parent->FindEntityByName("ConsoleGrab");
    Entity* rect = parent->FindEntityByName("LogRectBG");
    Entity* bar = parent->FindEntityByName("ConsoleInputBG");
    if (!grab || !rect)
        return;
    const float grabY = GetEntityPosition(grab).y;
    float y = grabY;
    if (bar)
    {
        Vector2 barPos = GetEntityPosition(bar);
        // The chat bar's bottom edge sits on the handle.
        barPos.y = y - GetEntitySize(bar).y;
        SetEntityPosition(bar, barPos);
        y = barPos.y;
    }
    // The rectangle's bottom is at y and it is at least 21 tall, so its top is at 0 from y 21
    // onward. At y 10, its height is 21 and its top is -11.
    const float h = std::max(y, kMinConsoleRectHeight);
    SetEntitySize(rect, Vector2(GetEntitySize(rect).x, h));
    SetEntityPosition(rect, Vector2(GetEntityPosition(rect).x, y - h));
    PlaceLinesIn(rect);

    // The tool bar is only pushed down, never pulled up. Example: handle at 200 with a height of
    // 30 gives 260, so a tool bar at 240 moves to 260 and one at 300 stays.
    const float below = grabY + 2.0f * GetHudLayout().dragHandleHeight;
    Entity* items = Find("ItemsParent");
    if (items && GetEntityPosition(items).y < below)
        SetEntityPosition(items, Vector2(GetEntityPosition(items).x, below));
}

void PlaceConsoleLines()
{
    if (Entity* rect = Find("LogRectBG"))
        PlaceLinesIn(rect);
}

void MoveConsoleGrab(float, float dy)
{
    Entity* grab = Find("ConsoleGrab");
    if (!grab)
        return;
    const HudLayout& layout = GetHudLayout();
    Vector2 pos = GetEntityPosition(grab);
    // Clamped after the step: with a limit of 460.8, a handle at 450 dragged by 30 stops at 460.8.
    pos.y = std::min(std::max(pos.y + dy, layout.grabMinY), layout.grabMaxY);
    SetEntityPosition(grab, pos);
}

void OnConsoleGrabDrag(VariantList* list)
{
    if (!list)
        return;
    // Entry 1 of the list carries the drag step; MoveConsoleGrab ignores its x part.
    const Vector2 step = list->Get(1).GetVector2();
    MoveConsoleGrab(step.x, step.y);
}

void ShowConsoleGrab()
{
    Entity* grab = Find("ConsoleGrab");
    if (!grab)
        return;
    // Fades in to full opacity over 300 ms and turns the handle's touches back on.
    FadeEntityTo(grab, true, 1.0f, kGrabFadeMs, 0, true);
    EnableEntityButtons(grab, true, 0, GetPreferredTiming());
}

void CoverConsole(Entity* screen)
{
    if (!screen)
        return;
    // The mark is set before the placement, so that CollectCovers counts this screen.
    screen->GetVar(kCoversConsoleVar)->Assign(uint32_t(1));
    if (Entity* parent = Find("ConsoleLogParent"))
    {
        WatchCover(parent, screen);
        PlaceConsoleWindow(parent);
    }
}

void HideConsoleGrab()
{
    Entity* grab = Find("ConsoleGrab");
    if (!grab)
        return;
    // Fades out to transparent over 300 ms and turns the handle's touches off.
    FadeEntityTo(grab, true, 0.0f, kGrabFadeMs, 0, true);
    DisableEntityButtons(grab, true);
}
