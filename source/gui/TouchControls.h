#pragma once

// The on-screen controls just above the tool bar ("TouchControlsBG" under the HUD root): left and right
// arrows, a wide jump button and jump and punch buttons at the right. Each press emits its arcade key.

#include <cstdint>

class Entity;
class EntityComponent;

Entity* CreateTouchControls(Entity* hudRoot);
// Puts the controls on the tool bar's top (never lower than the bar-only position).
void LayoutTouchControls();
// Places and sizes the controls across the screen from the tool bar's layout values, then on the tool bar.
void LayOutTouchControlsForScreen();
// Shown: alpha 0.5 and enabled; hidden: alpha 0 and disabled.
void ShowTouchControls(bool show);
// Null for a null entity.
EntityComponent* AddVirtualKeyButton(Entity* entity, uint32_t keyCode);
