#pragma once

// The icon of an item before a server dialog's label ("tileIcon"): a square as tall as the label's line, drawn
// by the game's item icon painter with the item's colour.

#include <cstdint>

#include "vantor/core/EntityComponent.h"

class Entity;
class Variant;
class VariantList;

constexpr const char* kDialogItemIconName = "tileIcon";

class DialogItemIconComponent : public EntityComponent
{
public:
    explicit DialogItemIconComponent(int32_t itemId);
    void OnAttach(Entity* parent) override;
    int32_t GetItemId() const { return m_itemId; }

private:
    void OnRender(VariantList* list);

    int32_t m_itemId;
    Variant* m_pos2d = nullptr;
    Variant* m_size2d = nullptr;
    Variant* m_colorMod = nullptr;
    Variant* m_alpha = nullptr;
};

// Adds the icon entity at (x, y) of parent, lineHeight on each side. An id the item table does not hold adds
// nothing and gives null, so the label keeps its place.
Entity* AddDialogItemIcon(Entity* parent, int32_t itemId, float x, float y, float lineHeight);
