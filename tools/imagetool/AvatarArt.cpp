#include "tools/imagetool/AvatarArt.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>

#include "tools/common/LocalClothing.h"
#include "tools/imagetool/Drawing.h"
#include "tools/imagetool/Shapes.h"

namespace
{
constexpr int kFrame = 32;
constexpr int kSheetFrames = 8;

const Rgb kWhite = {255, 255, 255};
// Rims of the skin parts: light enough that the tint still reads as skin.
const Rgb kRim = {200, 200, 206};
const Rgb kEye = {30, 30, 40};
const Rgb kMouth = {90, 24, 24};


// A skin limb: a grey rim around a white core.
void Limb(RasterImage& image, double ax, double ay, double bx, double by, double radius)
{
    Capsule(image, ax, ay, bx, by, radius, kRim);
    Capsule(image, ax, ay, bx, by, radius - 1, kWhite);
}

// ---- Skin parts ----

// The body, facing right, bottom-centre at (16, 32) of each frame: head on top, torso from the shoulders
// (y 18, 14 above the feet) to the hips, where the leg strips take over 4 above the feet.
RasterImage Body()
{
    RasterImage image(4 * kFrame, kFrame, 4);
    for (int f = 0; f < 4; f++)
    {
        const int ox = f * kFrame;
        const bool shirt = (f & 1) != 0, pants = (f & 2) != 0;
        RoundBox(image, ox + 10, 14, 12, 15, 3, kWhite, kRim, 1);  // torso and hips
        RoundBox(image, ox + 9, 2, 14, 14, 5, kWhite, kRim, 1);    // head
        FillBox(image, ox + 21, 8, 2, 2, kRim);                       // nose
        if (!shirt)
            FillBox(image, ox + 16, 24, 1, 1, kRim);  // navel
        if (!pants)
            FillBox(image, ox + 16, 26, 1, 3, kRim);  // between the legs
    }
    return image;
}

RasterImage Arm()
{
    RasterImage image(8, 14, 4);
    Limb(image, 4, 2, 4, 9, 2);
    Limb(image, 4, 10.5, 4, 10.5, 2.5);  // the hand
    return image;
}

// 48 long so that a reach of d units scales it by d / 48; the fist at the far end.
RasterImage PunchArm()
{
    RasterImage image(16, 48, 4);
    Limb(image, 8, 3, 8, 40, 3);
    Limb(image, 8, 41, 8, 42, 6);
    return image;
}

// Two strips of 8 x 2, stretched downwards from 4 above the feet: back leg, front leg.
RasterImage ExtraLeg()
{
    RasterImage image(16, 2, 4);
    for (int s = 0; s < 2; s++)
    {
        const int x0 = s * 8 + (s == 0 ? 2 : 1);
        FillBox(image, x0, 0, 6, 2, kRim);
        FillBox(image, x0 + 1, 0, 4, 2, kWhite);
    }
    return image;
}

// ---- Clothing, each at the frame of its item ----

const LocalClothingItem* ClothingFor(ClothingSlot slot)
{
    for (const LocalClothingItem& item : kLocalClothing)
        if (item.slot == slot)
            return &item;
    return nullptr;
}

// Draws the slot's item into the frame whose top-left is (ox, oy) of the slot's sheet.
void DrawClothing(RasterImage& image, ClothingSlot slot, int ox, int oy, bool frontFoot)
{
    switch (slot)
    {
    case ClothingSlot::Hair:
    {
        // A red cap: hair frames sit 16 above the feet, so the head spans y 18 to 32 here, its eyes at 22.
        const Rgb red = {200, 40, 40}, dark = {140, 24, 24};
        Shape(image, ox + 7, oy + 13, ox + 25, oy + 22, red, [&](double px, double py) {
            const double dx = (px - ox - 16) / 8.0, dy = (py - oy - 21.5) / 6.5;
            const double below = std::max(0.0, py - oy - 21.5);
            return (std::sqrt(dx * dx + dy * dy) - 1) * 6.5 + below * 4;
        });
        RoundBox(image, ox + 14, oy + 19.5, 14, 2.5, 1.2, dark, dark, 0);  // the brim, forward
        FillBox(image, ox + 15, oy + 15, 2, 1, {255, 230, 230});              // the button
        break;
    }
    case ClothingSlot::Shirt:
    {
        const Rgb green = {60, 170, 80}, dark = {34, 110, 50};
        RoundBox(image, ox + 9, oy + 14, 14, 12, 3, green, dark, 1);
        FillBox(image, ox + 14, oy + 14, 5, 2, dark);  // the collar
        break;
    }
    case ClothingSlot::Pants:
    {
        const Rgb blue = {50, 80, 170}, dark = {28, 46, 110};
        RoundBox(image, ox + 9, oy + 24, 14, 6, 1, blue, dark, 1);
        FillBox(image, ox + 16, oy + 27, 1, 3, dark);
        FillBox(image, ox + 9, oy + 24, 14, 1, {90, 60, 30});  // the belt
        break;
    }
    case ClothingSlot::Feet:
    {
        const Rgb brown = {120, 72, 36}, dark = {70, 40, 20};
        const int x = frontFoot ? 16 : 9;
        RoundBox(image, ox + x, oy + 27, 9, 5, 1.5, brown, dark, 1);
        break;
    }
    case ClothingSlot::FaceItem:
    {
        // Sunglasses over the eyes (the avatar looks right).
        const Rgb black = {20, 20, 24};
        FillBox(image, ox + 14, oy + 6, 10, 1, black);
        RoundBox(image, ox + 16, oy + 6, 4, 4, 1, black, black, 0);
        RoundBox(image, ox + 20, oy + 6, 4, 4, 1, black, black, 0);
        FillBox(image, ox + 17, oy + 7, 1, 1, {120, 140, 200});
        FillBox(image, ox + 21, oy + 7, 1, 1, {120, 140, 200});
        break;
    }
    case ClothingSlot::HandItem:
    {
        // A torch held upright: hand items hang from the shoulder at (16, 0) with the arm, the hand 11 below.
        Capsule(image, ox + 16, oy + 14, ox + 16, oy + 3, 1.2, {110, 70, 34});
        Disc(image, ox + 16, oy + 2.5, 2.8, {255, 150, 30});
        Disc(image, ox + 16, oy + 3, 1.5, {255, 240, 140});
        break;
    }
    }
}

// The bare feet (frame 0 of the feet sheet, drawn in the skin colour).
void BareFoot(RasterImage& image, int ox, int oy, bool front)
{
    RoundBox(image, ox + (front ? 17 : 10), oy + 29, 7, 3, 1.5, kWhite, kRim, 1);
}

RasterImage ClothingSheet(ClothingSlot slot)
{
    RasterImage image(kSheetFrames * kFrame, kSheetFrames * kFrame, 4);
    const LocalClothingItem* item = ClothingFor(slot);
    if (slot == ClothingSlot::Feet)
    {
        BareFoot(image, 0, 0, false);
        BareFoot(image, 0, kFrame, true);
    }
    if (!item)
        return image;
    const int column = item->textureX;
    if (slot == ClothingSlot::Feet)
    {
        const int row = 2 * item->textureY;
        DrawClothing(image, slot, column * kFrame, row * kFrame, false);
        DrawClothing(image, slot, column * kFrame, (row + 1) * kFrame, true);
    }
    else
    {
        DrawClothing(image, slot, column * kFrame, item->textureY * kFrame, false);
    }
    return image;
}

// ---- Faces: eyes and mouth on the head of the body frame (facing right) ----

void Eyes(RasterImage& image, int ox, int kind)
{
    if (kind == 5)  // dead: crosses
    {
        for (int ex : {17, 20})
            for (int i = 0; i < 3; i++)
            {
                Blend(image, ox + ex + i, 6 + i, kEye, 1);
                Blend(image, ox + ex + 2 - i, 6 + i, kEye, 1);
            }
        return;
    }
    if (kind == 3)  // hurt: squeezed shut
    {
        FillBox(image, ox + 17, 7, 2, 1, kEye);
        FillBox(image, ox + 20, 7, 2, 1, kEye);
        return;
    }
    const int h = kind == 2 ? 3 : 2;  // falling: wide open
    FillBox(image, ox + 18, 6, 1, h, kEye);
    FillBox(image, ox + 21, 6, 1, h, kEye);
}

void Brows(RasterImage& image, int ox)
{
    Blend(image, ox + 17, 4, kEye, 1);
    Blend(image, ox + 18, 5, kEye, 1);
    Blend(image, ox + 22, 4, kEye, 1);
    Blend(image, ox + 21, 5, kEye, 1);
}

void Smile(RasterImage& image, int ox)
{
    FillBox(image, ox + 17, 11, 1, 1, kMouth);
    FillBox(image, ox + 18, 12, 3, 1, kMouth);
    FillBox(image, ox + 21, 11, 1, 1, kMouth);
}

void Frown(RasterImage& image, int ox, int oy)
{
    FillBox(image, ox + 17, oy + 13, 1, 1, kMouth);
    FillBox(image, ox + 18, oy + 12, 3, 1, kMouth);
    FillBox(image, ox + 21, oy + 13, 1, 1, kMouth);
}

void Face(RasterImage& image, int frame)
{
    const int ox = (frame % kSheetFrames) * kFrame;
    const int oy = (frame / kSheetFrames) * kFrame;
    RasterImage cell(kFrame, kFrame, 4);
    int eyes = 0;
    switch (frame)
    {
    case 2:
        eyes = 2;
        break;
    case 3:
        eyes = 3;
        break;
    case 5:
        eyes = 5;
        break;
    default:
        break;
    }
    Eyes(cell, 0, eyes);
    switch (frame)
    {
    case 0:  // standing
        FillBox(cell, 18, 12, 3, 1, kMouth);
        break;
    case 1:  // rising: a small open mouth
        Disc(cell, 19.5, 12, 1.3, kMouth);
        break;
    case 2:  // falling: wide open
        RoundBox(cell, 18, 11, 4, 3, 1, kMouth, kMouth, 0);
        break;
    case 3:  // hurt: a zigzag
        for (int i = 0; i < 5; i++)
            Blend(cell, 17 + i, 12 + (i % 2), kMouth, 1);
        break;
    case 4:  // punching: gritted teeth under angry brows
        Brows(cell, 0);
        FillBox(cell, 17, 11, 5, 3, kMouth);
        FillBox(cell, 18, 12, 3, 1, kWhite);
        break;
    case 5:  // dead
        FillBox(cell, 17, 12, 5, 1, kMouth);
        break;
    case 8:  // ":)", also waving and dancing
        Smile(cell, 0);
        break;
    case 9:  // ":("
        Frown(cell, 0, 0);
        break;
    case 10:  // ":P"
        Smile(cell, 0);
        FillBox(cell, 19, 13, 2, 2, {240, 110, 140});
        break;
    case 11:  // ":O"
        Disc(cell, 19.5, 12.5, 2, kMouth);
        break;
    case 12:  // ">:("
        Brows(cell, 0);
        Frown(cell, 0, 0);
        break;
    default:
        return;
    }
    for (int y = 0; y < kFrame; y++)
        for (int x = 0; x < kFrame; x++)
            std::copy(cell.At(x, y), cell.At(x, y) + 4, image.At(ox + x, oy + y));
}

RasterImage FaceSheet()
{
    RasterImage image(kSheetFrames * kFrame, kSheetFrames * kFrame, 4);
    for (int frame : {0, 1, 2, 3, 4, 5, 8, 9, 10, 11, 12})
        Face(image, frame);
    return image;
}

// ---- The tile grid overlay: white marks along the edges, the tile's centre left clear ----

RasterImage Overlay()
{
    RasterImage image(4 * kFrame, kFrame, 4);
    // 0 reach: a thin outline.
    for (int i = 1; i < 31; i++)
        for (int w = 1; w < 3; w++)
        {
            Blend(image, i, w, kWhite, 1);
            Blend(image, i, 31 - w, kWhite, 1);
            Blend(image, w, i, kWhite, 1);
            Blend(image, 31 - w, i, kWhite, 1);
        }
    // 1 place: corner brackets.
    const int ox1 = kFrame;
    for (int cx : {0, 1})
        for (int cy : {0, 1})
        {
            const int x = ox1 + (cx ? 22 : 1), y = cy ? 22 : 1;
            FillBox(image, x, cy ? 28 : 1, 9, 3, kWhite);
            FillBox(image, cx ? ox1 + 28 : ox1 + 1, y, 3, 9, kWhite);
        }
    // 2 use: a bold rounded frame.
    const int ox2 = 2 * kFrame;
    Shape(image, ox2, 0, ox2 + 31, 31, kWhite, [&](double px, double py) {
        const double outer = RoundedRectDistance(px - ox2 - 1, py - 1, 30, 30, 5);
        const double inner = RoundedRectDistance(px - ox2 - 5, py - 5, 22, 22, 2);
        return std::max(outer, -inner);
    });
    // 3 background: a dashed outline.
    const int ox3 = 3 * kFrame;
    for (int i = 1; i < 31; i++)
    {
        if ((i / 4) % 2 != 0)
            continue;
        for (int w = 1; w < 3; w++)
        {
            Blend(image, ox3 + i, w, kWhite, 1);
            Blend(image, ox3 + i, 31 - w, kWhite, 1);
            Blend(image, ox3 + w, i, kWhite, 1);
            Blend(image, ox3 + 31 - w, i, kWhite, 1);
        }
    }
    return image;
}

// Copies the opaque part of a 32 x 32 cell into a sheet frame, centred and scaled up by whole pixels.
void PutIcon(RasterImage& sheet, int ox, int oy, const RasterImage& cell)
{
    int left = kFrame, top = kFrame, right = -1, bottom = -1;
    for (int y = 0; y < kFrame; y++)
        for (int x = 0; x < kFrame; x++)
            if (cell.At(x, y)[3] != 0)
            {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    if (right < 0)
        return;
    const int w = right - left + 1, h = bottom - top + 1;
    const int scale = std::max(1, std::min(2, 28 / std::max(w, h)));
    const int x0 = ox + (kFrame - w * scale) / 2, y0 = oy + (kFrame - h * scale) / 2;
    for (int y = 0; y < h * scale; y++)
        for (int x = 0; x < w * scale; x++)
        {
            const uint8_t* p = cell.At(left + x / scale, top + y / scale);
            Blend(sheet, x0 + x, y0 + y, {p[0], p[1], p[2]}, p[3] / 255.0);
        }
}

void Flag(RasterImage& image, const std::string& code)
{
    const int w = image.width, h = image.height;
    if (code == "us")
    {
        for (int band = 0; band < 8; band++)
            FillBox(image, 0, band * 4, w, 4, band % 2 == 0 ? Rgb{190, 30, 45} : kWhite);
        FillBox(image, 0, 0, 20, 16, {40, 50, 120});
        for (int y = 3; y < 16; y += 4)
            for (int x = 3; x < 20; x += 5)
                FillBox(image, x, y, 2, 2, kWhite);
    }
    else if (code == "de")
    {
        const Rgb bands[3] = {{20, 20, 20}, {210, 20, 30}, {250, 200, 20}};
        for (int band = 0; band < 3; band++)
            FillBox(image, 0, band * h / 3, w, h / 3 + 1, bands[band]);
    }
    else
    {
        const Rgb bands[3] = {{30, 60, 160}, kWhite, {220, 40, 50}};
        for (int band = 0; band < 3; band++)
            FillBox(image, band * w / 3, 0, w / 3, h, bands[band]);
    }
}
}  // namespace

bool DrawAvatarImage(const std::string& kind, RasterImage* out)
{
    const std::pair<const char*, ClothingSlot> sheets[] = {
        {"hair", ClothingSlot::Hair}, {"shirt", ClothingSlot::Shirt},       {"pants", ClothingSlot::Pants},
        {"feet", ClothingSlot::Feet}, {"faceitem", ClothingSlot::FaceItem}, {"handitem", ClothingSlot::HandItem},
    };
    for (const auto& sheet : sheets)
        if (kind == sheet.first)
        {
            *out = ClothingSheet(sheet.second);
            return true;
        }
    if (kind == "head")
        *out = Body();
    else if (kind == "arm")
        *out = Arm();
    else if (kind == "puncharm")
        *out = PunchArm();
    else if (kind == "extraleg")
        *out = ExtraLeg();
    else if (kind == "face")
        *out = FaceSheet();
    else if (kind == "overlay")
        *out = Overlay();
    else
        return false;
    return true;
}

bool DrawFlagImage(const std::string& code, RasterImage* out)
{
    if (code != "us" && code != "de" && code != "fr")
        return false;
    *out = RasterImage(48, 32, 4);
    Flag(*out, code);
    return true;
}

void DrawClothingIcons(RasterImage& sheet)
{
    for (const LocalClothingItem& item : kLocalClothing)
    {
        const int ox = item.textureX * kFrame, oy = item.textureY * kFrame;
        if (ox + kFrame > sheet.width || oy + kFrame > sheet.height)
            continue;
        for (int y = oy; y < oy + kFrame; y++)
            std::fill(sheet.At(ox, y), sheet.At(ox, y) + kFrame * sheet.channels, uint8_t(0));
        RasterImage cell(kFrame, kFrame, 4);
        DrawClothing(cell, item.slot, 0, 0, false);
        if (item.slot == ClothingSlot::Feet)
            DrawClothing(cell, item.slot, 0, 0, true);
        PutIcon(sheet, ox, oy, cell);
    }
}
