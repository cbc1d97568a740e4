#pragma once

// The inventory grid ("Inventory" on "scroll_child"): the player's items in rows of cells, the selected one
// in frame 2. A tap selects an item; tapping selected clothing again puts it on or takes it off.

#include <cstdint>
#include <vector>

#include "vantor/core/EntityComponent.h"

class Variant;
class VariantList;

class InventoryComponent : public EntityComponent
{
public:
    InventoryComponent();
    ~InventoryComponent() override;
    void OnAttach(Entity* parent) override;

    // The ids of the player's items, in order; selects the fist when the selected item is gone.
    void RebuildItemList();
    // Parent size from the column count the tool bar computed; updates the scroll range.
    void LayoutGrid();
    // The panel reaches down to the screen bottom, never lower than 21.
    void FitToScreen();
    // The item at a point in the parent's "pos2d" space; 0 for none (gaps right of the grid, padding).
    int32_t ItemAtPoint(float x, float y) const;

    int32_t GetSelectedItem() const { return m_selected; }
    void SetSelectedItem(int32_t id) { m_selected = id; }
    const std::vector<int32_t>& GetItems() const { return m_items; }

private:
    void OnRender(VariantList* list);
    void OnTouchStart(VariantList* list);
    void OnTouchEnd(VariantList* list);

    Variant* m_pos2d = nullptr;
    std::vector<int32_t> m_items;
    Variant* m_size2d = nullptr;
    int32_t m_columns = 1;
    int32_t m_selected = 0;
    // How many icons the last frame drew (the grid stops at the screen bottom).
    Variant* m_drawnIcons = nullptr;
};

// The one grid, or null.
InventoryComponent* GetInventoryComponent();
