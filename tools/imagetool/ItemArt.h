#pragma once

#include "tools/common/RasterImage.h"

// The pictures of the local item sheet (256 x 256, frames of 32 pixels), each at the frame LocalPageFrames.h
// gives it: stone, crate, door, sign, the lock and its three states, apple, spikes, ledge, the bell at rest and
// ringing, the worn mark (a rim and a tick that leave the icon under it visible), wrench, fist and the lamp off
// and lit. Frames without a picture stay clear.
void DrawPagePictures(RasterImage& sheet);

// The tree parts (128 x 32, four frames), standing on the bottom centre of each frame and drawn in greys so the
// seed's colours tint them: trunks with bark and branches, and leafy crowns above them.
RasterImage DrawTreeTrunks();
RasterImage DrawTreeCrowns();
