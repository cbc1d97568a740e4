#pragma once

// The slides that move the tool bar and the console handle out of the way of menus and dialogs and back.

// Show: the bar only on screen and the console handle at 0.2 x H; hide: the bar below the screen and the
// handle at the console's height.
void SlideToolBar(bool show);
// The bar below the screen, the handle to the top, the touch controls hidden. The rest positions are
// remembered only when the HUD is not slid out already.
void SlideHudOut();
// Back to the remembered rest positions; the touch controls shown again.
void SlideHudIn();
void MoveConsoleGrabToLowerBand();
