#pragma once

// Entity helpers that build GUI entities and feed them input.

#include <cstdint>

class Entity;

// A fake touch of finger 11 (a finger id the window layer never uses) at (x, y), in the entity's parent
// space. With no delay, finger 11's TouchSlot is reset (claim cleared, marked down, moved to (x, y)) and
// "OnInput" runs at once over the entity and all its descendants; with a delay only the entity's own
// "OnInput" runs later (preferred clock). messageType: 0 start, 1 end, 2 move.
void SendFakeTouch(Entity* entity, float messageType, float x, float y, uint32_t delayMs);
// A touch start and then a touch end of finger 11 at the entity's "pos2d", with the same delay.
void SimulateClick(Entity* entity, uint32_t delayMs);
