#pragma once

// Where a player clicks on the road, and which pixels show that a screen is up: taken from the same screens
// built in the test process (headless, on the manual clock) with the program's own fonts and art, on a
// 1024 x 768 screen.

#include <vector>

constexpr int kRoadScreenWidth = 1024;
constexpr int kRoadScreenHeight = 768;

// The server's dialog on the road: a field, a box and hidden data, answered with OK.
extern const char* const kRoadShopDialog;
// The skin swatch the road picks, in the first row: "5", RGB (120, 92, 80).
extern const char* const kRoadSwatch;
// A server line long enough to wrap into a few lines, which end apart at 1024 and at 800 wide, and its last line
// in the console as each shows it.
extern const char* const kRoadConsoleLine;
extern const char* const kRoadConsoleLastLine1024;
extern const char* const kRoadConsoleLastLine800;

struct Spot
{
    int x = 0, y = 0;
};

// The row through a text field's middle, from its left end to its right end: the caret of a focused field crosses it.
struct FieldRow
{
    int left = 0, right = 0, y = 0;
};

// The console's bottom line of text: its band from top to bottom, from the display's left edge to its right edge,
// and where each letter of a line drawn there starts and (last) where the line ends.
struct ConsoleRow
{
    int left = 0, right = 0, top = 0, bottom = 0;
    std::vector<int> letterEdges;
};

struct RoadLayout
{
    // Title screen.
    Spot playOnline;
    Spot about;
    Spot titleBox;  // the left end of the "About" box (the last to slide in), at half its height
    // About screen and its pop-up (whose shade darkens the Back box).
    Spot aboutRow;
    Spot aboutBack;
    Spot aboutBackBox;
    Spot popUpCancel;
    // Logon screen.
    Spot nameField;
    FieldRow nameFieldRow;
    Spot connect;
    Spot connectBox;
    // World select screen.
    Spot worldField;
    FieldRow worldFieldRow;
    Spot enterWorld;
    Spot enterWorldBox;
    // The HUD: MENU's first light bar and its rim, CHAT's middle dot and its rim, quick slot 0's icon.
    Spot menuButton;
    Spot menuBar;
    Spot menuRim;
    Spot chatDot;
    Spot chatRim;
    Spot quickSlot0;
    // The shop dialog.
    Spot amountField;
    FieldRow amountFieldRow;
    Spot giftBox;
    Spot ok;
    Spot okBox;
    // The pause menu: its two buttons and the left border of the box around them.
    Spot exitWorld;
    Spot pauseOptions;
    Spot pauseBorder;
    // The options menu.
    Spot swatch;
    Spot optionsBack;
    // The HUD and the pause menu in a window of 800 x 600, in the window's own pixels.
    Spot menuButton800;
    Spot menuBar800;
    Spot pauseBorder800;
    // The console's bottom line with the road's console line last in it, at 1024 x 768 and at 800 x 600.
    ConsoleRow consoleRow1024;
    ConsoleRow consoleRow800;
    // At 800 x 600: low on the inventory's grip and the middle of quick slot 0 with the tool bar closed and fully
    // open; the middle of quick slot 1's bottom edge with the bar closed.
    Spot gripClosed800;
    Spot gripOpen800;
    Spot quickSlot0_800;
    Spot quickSlot0Open800;
    Spot quickSlot1Bottom800;
};

// Builds each screen in turn and fills layout (with failures recorded as the test's).
void BuildRoadLayout(RoadLayout& layout);
