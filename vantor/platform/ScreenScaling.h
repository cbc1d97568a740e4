#pragma once

#include <cstdint>

#include "vantor/core/MathTypes.h"

class Entity;

// The framework's logical screen: its size (the window's), orientation, pixels-per-inch estimate, the
// conversions for layouts made for 480 x 320 and 1024 x 768 screens, and the native-input bookkeeping.

// Orientation codes: 1 portrait, 2 portrait upside down, 3 and 4 the two landscapes.
void SetScreenSizeAndOrientation(int32_t width, int32_t height, int32_t orientation);
int32_t GetScreenWidth();
int32_t GetScreenHeight();
float GetScreenWidthF();
float GetScreenHeightF();
Vector2 GetScreenSizeF();
Rect GetScreenRect();
bool IsScreenOver480();

int32_t CurrentScreenOrientation();
void SetOrientationOverride(int32_t orientation);  // 0 = none
int32_t GetOrientationOverride();
bool IsOrientationLandscape(int32_t orientation);
float GetOrientationAngle(int32_t orientation);
void LockLandscapeOrientation(bool lock);

int32_t EstimateScreenPPI();
bool IsTabletScreen();

// Window pixels to logical screen units (identity here: the screen is the window).
void ConvertWindowToScreen(float& x, float& y);
void ConvertWindowToScreenInt(int32_t& x, int32_t& y);
Rect VirtualToWindowRect(const Rect& rect);

float MapXFrom480(float v);
float MapYFrom320(float v);
float MapXFrom1024(float v);
float MapYFrom768(float v);
Vector2 MapFrom480x320(float x, float y);
Vector2 MapFrom480x320XY(const Vector2& v);
Vector2 MapFrom1024x768(float x, float y);
Vector2 MapFrom1024x768XY(const Vector2& v);
float ScaleForLargeScreen(float v);

void SetNativeInputShown(bool shown);
bool IsNativeInputShown();
void SetNativeInputFocusEntity(Entity* entity, bool notify);
Entity* GetNativeInputFocusEntity();

// Back to the start values (tests).
void ResetScreenState();
