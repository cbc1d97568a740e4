#pragma once

// The options menu: sound on or off, music volume, graphic detail and the skin colour, each a save variable
// written the moment it changes. Opened from the title screen (Back rebuilds it) or from the pause menu in a
// world (Back slides the HUD in and sends a changed skin colour).

#include <cstdint>
#include <string>

class Entity;
class VariantList;

constexpr uint32_t kSkinColorCount = 32;
// The swatch colours in order, swatch "0" first (framework byte order: alpha in bits 0-7).
extern const uint32_t kSkinColors[kSkinColorCount];
constexpr uint32_t kSoundLightBarColor = 0x2300BEFF;

Entity* CreateOptionsMenu(Entity* parent, bool fromMainMenu);
// The frame for the screen, and the content built again for it.
void LayOutOptionsMenu(Entity* menu);
// (Re)builds the content of the menu's "scroll_child".
void FillOptionsContent(Entity* menu);
// One swatch at (*x, *y); the cursor moves on and wraps to startX on a new row when the next would not fit.
// selectedName becomes the swatch's name when its colour is the saved "skinColor".
Entity* AddSkinSwatch(Entity* parent, uint32_t color, float* x, float* y, int32_t* counter, std::string* selectedName,
                      float startX);
// Puts "SkinSelected" over the swatch of that name, shrinking onto it from twice its size.
void MarkSelectedSkin(const std::string& name);
void OnOptionsButton(VariantList* list);
void OnMusicVolumeChanged(float value);
void OnGraphicDetailChanged(float value);
