// The inventory grid draws only down to the screen bottom: a HUD frame with 5,000 items should cost about what
// one with 20 does. The game starts as the program does (window, GL context, its fonts and images from a program
// folder of its own), then the grid and the four quick slots are drawn, each frame flushed and finished on GL.
// Prints ms per frame for both and their ratio (the goal is close to 1, certainly not 250), and how many lines the
// game logged while drawing (0: the fonts and art were there, not their fallbacks).
#include <GL/gl.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bench/support/BenchShutDown.h"
#include "bench/support/ProgramFolder.h"
#include "source/App.h"
#include "source/Component/GameLogicComponent.h"
#include "source/Server/PlayerItems.h"
#include "source/gui/HudLayout.h"
#include "source/gui/InventoryGrid.h"
#include "source/gui/ToolBar.h"
#include "source/gui/ToolSelect.h"
#include "tests/support/server/ItemDataWriter.h"
#include "vantor/audio/AudioManager.h"
#include "vantor/core/Entity.h"
#include "vantor/core/Logging.h"
#include "vantor/core/Services.h"
#include "vantor/gamepad/GamepadManager.h"
#include "vantor/media/RenderBatcher.h"
#include "vantor/platform/MainLoop.h"
#include "vantor/platform/Ortho2D.h"
#include "vantor/platform/ProgramPaths.h"
#include "vantor/platform/ScreenScaling.h"
#include "vantor/platform/SdlBackend.h"

namespace
{
using Clock = std::chrono::steady_clock;

int g_loggedLines = 0;

double FrameMs(Entity* grid, const std::vector<Entity*>& slots, int frames)
{
    VariantList offset{Variant(Vector2(0, 0))};
    const Clock::time_point start = Clock::now();
    for (int i = 0; i < frames; i++)
    {
        EnterOrtho2D();
        glClear(GL_COLOR_BUFFER_BIT);
        (*grid->GetFunction("OnRender"))(&offset);
        for (Entity* slot : slots)
            (*slot->GetFunction("OnRender"))(&offset);
        GetSharedBatcher().Flush();
        glFinish();
    }
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count() / frames;
}

double MeasureWithItems(Entity* root, int count)
{
    PlayerItems& items = *PlayerItemsInstance();
    items = PlayerItems(ItemInfoManagerInstance());
    for (int i = 0; i < count; i++)
        items.AddItem(200 + i, 1);
    Entity* grid = root->AddChild(new Entity("grid"));
    grid->AttachComponent(new InventoryComponent());
    std::vector<Entity*> slots;
    for (int i = 0; i < 4; i++)
    {
        Entity* slot = root->AddChild(new Entity("Tool" + std::to_string(i)));
        slot->AttachComponent(new ToolSelectComponent());
        slots.push_back(slot);
    }
    FrameMs(grid, slots, 20);
    const double ms = FrameMs(grid, slots, 300);
    root->DetachChild(grid, true);
    for (Entity* slot : slots)
        root->DetachChild(slot, true);
    return ms;
}
}  // namespace

int main()
{
    ProgramFolder folder;
    if (folder.Path().empty())
    {
        std::fprintf(stderr, "HudFrameBench: no program folder\n");
        return 1;
    }
    SetProgramDirectoryOverride(folder.Path());
    SdlBackend backend;
    InstallPlatformBackend(&backend);
    if (!StartUp("") || !RunIteration() || !GameLogicInstance())
    {
        std::fprintf(stderr, "HudFrameBench: the game did not start\n");
        return 1;
    }
    App* app = AppInstance();
    std::vector<ItemDataRecord> records(5200);
    for (uint32_t i = 0; i < records.size(); i++)
        records[i].id = i;
    const std::vector<uint8_t> data = ItemDataWriter::Write(records);
    app->GetItemInfoManager().Load(data.data(), data.size());
    ComputeToolBarLayout(GetHudLayout(), 1024, 768, 130, true, false);
    Entity* root = app->GetEntityRoot();
    // Items without a sheet of their own show the fallback frame, which logs once per item: warm up first.
    const DebugOutputSink previous = SetDebugOutputSink([](const char*) {});
    MeasureWithItems(root, 5000);
    SetDebugOutputSink([](const char* text) {
        if (std::strcmp(text, "\n") != 0)
            g_loggedLines++;
    });
    const double few = MeasureWithItems(root, 20);
    const double many = MeasureWithItems(root, 5000);
    SetDebugOutputSink(previous);
    std::printf("HUD frame, 20 items: %.4f ms\n", few);
    std::printf("HUD frame, 5000 items: %.4f ms\n", many);
    std::printf("ratio 5000 / 20: %.2f\n", few > 0 ? many / few : 0.0);
    std::printf("lines logged while drawing: %d\n", g_loggedLines);
    ShutDownBenchApp(backend);
    return 0;
}
