#pragma once

// The Back key (Escape, and the gamepad's Back button) has one owner: the topmost live screen that answers it.
// A screen takes the key when it is built and gives it up when it starts to leave; a leaving screen answers
// nothing, so the key goes to the live screen under it. Screens are found in draw order from the top, as input
// finds them, never by name.

#include <functional>

class Entity;

// The screen answers the Back key with action while it is the topmost live screen that takes it.
void TakeBackKey(Entity* screen, const std::function<void()>& action);
// The same, pressing the screen's button (its "Back" or "Cancel"): the button decides, so a disabled one does
// nothing.
void TakeBackKeyWithButton(Entity* screen, Entity* button);
// The screen is leaving: it answers the Back key no more, though it still counts as showing.
void GiveUpBackKey(Entity* screen);
// True while a screen other than except that took the Back key still exists, answering or leaving.
bool OtherBackKeyScreenShows(const Entity* except);

// Hands the app's Back key presses to their owner, through holder (the connection goes with it). Called once,
// when the key bindings are made.
void InstallBackKeyOwner(Entity* holder);
