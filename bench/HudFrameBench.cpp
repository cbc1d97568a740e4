// The inventory grid draws only down to the screen bottom: a HUD frame with 5,000 items should cost about what
// one with 20 does. Prints ms per frame of the grid and the four quick slots for both, and their ratio (the goal
// is close to 1, certainly not 250).
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "source/App.h"
#include "source/Component/GameLogicComponent.h"
#include "source/Server/PlayerItems.h"
#include "source/gui/HudLayout.h"
#include "source/gui/InventoryGrid.h"
#include "source/gui/ToolBar.h"
#include "source/gui/ToolSelect.h"
#include "tests/support/server/ItemDataWriter.h"
#include "vantor/core/Entity.h"
#include "vantor/core/Services.h"
#include "vantor/platform/ScreenScaling.h"
#include "vantor/platform/SdlBackend.h"

namespace
{
using Clock = std::chrono::steady_clock;

double FrameMs(Entity* grid, const std::vector<Entity*>& slots, int frames)
{
    VariantList offset{Variant(Vector2(0, 0))};
    const Clock::time_point start = Clock::now();
    for (int i = 0; i < frames; i++)
    {
        (*grid->GetFunction("OnRender"))(&offset);
        for (Entity* slot : slots)
            (*slot->GetFunction("OnRender"))(&offset);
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
    FrameMs(grid, slots, 50);
    const double ms = FrameMs(grid, slots, 2000);
    root->DetachChild(grid, true);
    for (Entity* slot : slots)
        root->DetachChild(slot, true);
    return ms;
}
}  // namespace

int main()
{
    SdlBackend backend;
    InstallPlatformBackend(&backend);
    App* app = static_cast<App*>(BaseAppInstance());
    SetScreenSizeAndOrientation(1024, 768, 3);
    std::vector<ItemDataRecord> records(5200);
    for (uint32_t i = 0; i < records.size(); i++)
        records[i].id = i;
    const std::vector<uint8_t> data = ItemDataWriter::Write(records);
    app->GetItemInfoManager().Load(data.data(), data.size());
    // The first frame creates the game logic, which holds the player's items.
    app->UpdateFrame();
    ComputeToolBarLayout(GetHudLayout(), 1024, 768, 130, true, false);
    Entity* root = app->GetEntityRoot();
    const double few = MeasureWithItems(root, 20);
    const double many = MeasureWithItems(root, 5000);
    std::printf("HUD frame, 20 items: %.4f ms\n", few);
    std::printf("HUD frame, 5000 items: %.4f ms\n", many);
    std::printf("ratio 5000 / 20: %.2f\n", few > 0 ? many / few : 0.0);
    delete app;
    InstallPlatformBackend(nullptr);
    return 0;
}
