/*
 * Draws the 32-pixel item pictures and the tree strips in painter's order, using the shape helpers
 * from Shapes.h. Outlines are drawn as a larger dark shape with a smaller fill on top, and Cut
 * clears pixels afterwards. Each picture function takes the image, its frame's top-left corner and
 * a state number. DrawPagePictures walks a table that gives each picture its frame from
 * LocalPageFrames.h and calls it once per state, in consecutive frames to the right. The tree
 * trunks and crowns build their own four-frame strips, and Grain gives them and the stone a fixed
 * per-pixel texture.
 */
#include "tools/imagetool/ItemArt.h"

#include <algorithm>
#include <cmath>

#include "tools/common/LocalPageFrames.h"
#include "tools/imagetool/Shapes.h"

namespace
{
// Side of one frame in pixels; frame coordinates are multiplied by this to get pixel origins.
constexpr int kFrame = 32;

const Rgb kWoodLight = {196, 140, 80};
const Rgb kWood = {170, 116, 62};
const Rgb kWoodDark = {104, 66, 34};
const Rgb kMetal = {164, 172, 186};
const Rgb kMetalDark = {84, 90, 104};
const Rgb kGold = {226, 184, 64};
const Rgb kGoldDark = {140, 100, 30};
const Rgb kSkin = {238, 192, 150};
const Rgb kSkinRim = {168, 118, 86};
const Rgb kWhite = {255, 255, 255};

// A small fixed hash of a pixel, for grain and speckles that look the same in every build.
unsigned Grain(int x, int y) { return (unsigned(x * 7349 + y * 1931) * 2654435761u) >> 28; }

// Adds delta to every channel and clamps the result, e.g. kWood {170, 116, 62} with -14 gives
// {156, 102, 48}.
Rgb Shade(Rgb c, int delta)
{
    // The sum is clamped as an int before the cast, so negative or over-255 results stop at 0 or
    // 255 instead of wrapping.
    auto channel = [delta](uint8_t v) { return static_cast<uint8_t>(std::clamp(int(v) + delta, 0, 255)); };
    return {channel(c.r), channel(c.g), channel(c.b)};
}

// Makes the pixels a capsule covers clear again (cuts an opening into a shape drawn before).
void Cut(RasterImage& image, double ax, double ay, double bx, double by, double radius)
{
    // Scans the capsule's bounding box padded by a pixel, since int() truncates toward zero;
    // pixels off the image are skipped. Only alpha is cleared, so the colour underneath stays in
    // the data.
    for (int y = int(std::min(ay, by) - radius) - 1; y <= int(std::max(ay, by) + radius) + 1; y++)
        for (int x = int(std::min(ax, bx) - radius) - 1; x <= int(std::max(ax, bx) + radius) + 1; x++)
            if (x >= 0 && y >= 0 && x < image.width && y < image.height &&
                SegmentDistance(x + 0.5, y + 0.5, ax, ay, bx, by) < radius)
                image.At(x, y)[3] = 0;
}

// A soft light: coverage falls from strength at the centre to nothing at the radius.
void Glow(RasterImage& image, double cx, double cy, double radius, Rgb c, double strength)
{
    // The scanned square is truncated by int(), so its right and bottom edges may fall a pixel
    // short of the radius.
    for (int y = int(cy - radius); y <= int(cy + radius); y++)
        for (int x = int(cx - radius); x <= int(cx + radius); x++)
        {
            // d is distance as a fraction of the radius; halfway out with strength 0.55, the
            // coverage is 0.55 × 0.5 × 0.5 ≈ 0.14.
            const double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy) / radius;
            if (d < 1)
                Blend(image, x, y, c, strength * (1 - d) * (1 - d));
        }
}

// The unnamed int is the state, unused here; one-state pictures keep the signature that
// Picture::draw needs.
void Stone(RasterImage& image, int ox, int oy, int)
{
    for (int y = 0; y < kFrame; y++)
        for (int x = 0; x < kFrame; x++)
        {
            // With a 32-bit unsigned, Grain's top four bits give 0 to 15, so the shade runs from
            // -20 to 25.
            int shade = int(Grain(x + ox, y + oy)) * 3 - 20;
            // The top and left test comes first, so the top-right and bottom-left corners get the
            // light band, e.g. pixel (30, 0) gets +36.
            if (x < 2 || y < 2)
                shade += 36;
            else if (x >= kFrame - 2 || y >= kFrame - 2)
                shade -= 40;
            Blend(image, ox + x, oy + y, Shade({128, 128, 136}, shade), 1.0);
        }
}

void Crate(RasterImage& image, int ox, int oy, int)
{
    // Grain uses x / 3, so the speckle repeats in horizontal runs of three pixels like wood grain.
    for (int y = 0; y < kFrame; y++)
        for (int x = 0; x < kFrame; x++)
            Blend(image, ox + x, oy + y, Shade(kWood, int(Grain(x / 3 + ox, y + oy)) * 2 - 14), 1.0);
    for (int seam : {10, 21})
        FillBox(image, ox + 3, oy + seam, 26, 1, kWoodDark);
    // The dark brace at radius 2.6 under the light one at 1.6 leaves a one-pixel dark outline.
    Capsule(image, ox + 5, oy + 27, ox + 27, oy + 5, 2.6, kWoodDark);
    Capsule(image, ox + 5, oy + 27, ox + 27, oy + 5, 1.6, kWoodLight);
    // The frame bands cover rows and columns 0–2 and 29–31 and are drawn after the brace, so they
    // hide its ends.
    for (int edge : {0, 29})
    {
        FillBox(image, ox, oy + edge, kFrame, 3, kWoodDark);
        FillBox(image, ox + edge, oy, 3, kFrame, kWoodDark);
    }
    for (int nx : {5, 26})
        for (int ny : {5, 26})
            Disc(image, ox + nx + 0.5, oy + ny + 0.5, 1.1, kMetal);
}

void Door(RasterImage& image, int ox, int oy, int)
{
    RoundBox(image, ox + 4, oy + 1, 24, 31, 2, kWood, kWoodDark, 2);
    RoundBox(image, ox + 8, oy + 5, 16, 10, 1, kWoodLight, kWoodDark, 1);
    RoundBox(image, ox + 8, oy + 18, 16, 10, 1, kWoodLight, kWoodDark, 1);
    Disc(image, ox + 23, oy + 16.5, 1.8, kGold);
}

void Sign(RasterImage& image, int ox, int oy, int)
{
    // The post is drawn first, so the board (rows 3 to 20) covers its top.
    RoundBox(image, ox + 14, oy + 18, 4, 14, 0.5, kWood, kWoodDark, 1);
    RoundBox(image, ox + 2, oy + 3, 28, 17, 2, {214, 170, 106}, kWoodDark, 1.5);
    const int lines[3][2] = {{8, 20}, {11, 12}, {14, 16}};  // row, length: writing on the board
    for (const auto& line : lines)
        FillBox(image, ox + 5, oy + line[0], line[1], 1, {96, 62, 30});
}

// state 0 the lock itself, 1 a guest's view, 2 a stranger's, 3 its owner's: a coloured badge tells them apart.
void Lock(RasterImage& image, int ox, int oy, int state)
{
    // The shackle: a half ring on two legs.
    auto shackle = [ox, oy](double half) {
        // The distance function passed to Shape: above y 11 a ring of radius 6 around (16, 11),
        // below it two legs at x 10 and 22 that end at y 17; half sets half the stroke width.
        return [ox, oy, half](double px, double py) {
            const double dx = px - ox - 16, dy = py - oy - 11;
            if (dy <= 0)
                return std::abs(std::hypot(dx, dy) - 6) - half;
            return std::max(std::abs(std::abs(dx) - 6) - half, py - oy - 17);
        };
    };
    // Wide dark pass, then narrow metal pass, giving the shackle an outline; the body drawn next
    // covers the leg ends.
    Shape(image, ox + 7, oy + 2, ox + 25, oy + 18, kMetalDark, shackle(2.2));
    Shape(image, ox + 7, oy + 2, ox + 25, oy + 18, kMetal, shackle(1.2));
    RoundBox(image, ox + 6, oy + 14, 20, 16, 3, kGold, kGoldDark, 1.5);
    Disc(image, ox + 16, oy + 20, 2.2, {60, 40, 20});
    FillBox(image, ox + 15, oy + 21, 2, 5, {60, 40, 20});
    // The badge is a little person (who may use the lock), not a disc: a round green badge beside the lock was
    // taken for a gem lying there.
    const Rgb badges[4] = {{0, 0, 0}, {70, 160, 230}, {214, 60, 50}, {70, 190, 80}};
    // State 0 draws no badge, so badges[0] is never used.
    if (state > 0)
    {
        auto person = [ox, oy](double grow) {
            return [ox, oy, grow](double px, double py) {
                // Head circle at (26, 23.5), shoulders a circle at (26, 31) kept between y 27.5 −
                // grow and 31 + grow; grow widens every part alike for the white outline.
                const double head = std::hypot(px - ox - 26, py - oy - 23.5) - 2.2 - grow;
                const double shoulders = std::hypot(px - ox - 26, py - oy - 31) - 4.2 - grow;
                const double body = std::max(shoulders, oy + 27.5 - grow - py);
                return std::min(head, std::max(body, py - oy - 31 - grow));
            };
        };
        Shape(image, ox + 19, oy + 18, ox + 32, oy + 32, kWhite, person(1.0));
        Shape(image, ox + 19, oy + 18, ox + 32, oy + 32, badges[state], person(0.0));
    }
}

void Apple(RasterImage& image, int ox, int oy, int)
{
    const Rgb red = {204, 40, 44};
    // Two overlapping discs form the apple's two lobes.
    Disc(image, ox + 12.5, oy + 18, 8.5, red);
    Disc(image, ox + 19.5, oy + 18, 8.5, red);
    Disc(image, ox + 11, oy + 14.5, 2.2, {244, 130, 120});
    Capsule(image, ox + 16, oy + 11, ox + 17, oy + 5, 1, {100, 64, 30});
    Capsule(image, ox + 18.5, oy + 7.5, ox + 24, oy + 5, 1.7, {70, 160, 60});
}

void Spikes(RasterImage& image, int ox, int oy, int)
{
    for (int i = 0; i < 4; i++)
    {
        const double left = ox + i * 8, tip = left + 4;
        // The second triangle covers the left half of each spike in a darker grey; the base plate
        // drawn last covers the spike bottoms.
        Triangle(image, left, oy + 29, left + 8, oy + 29, tip, oy + 8, {196, 200, 210});
        Triangle(image, left, oy + 29, tip, oy + 29, tip, oy + 8, {150, 156, 168});
    }
    RoundBox(image, ox, oy + 27, 32, 5, 1, {104, 104, 116}, {64, 64, 74}, 1);
}

void Ledge(RasterImage& image, int ox, int oy, int)
{
    RoundBox(image, ox, oy + 1, 32, 7, 1, kWood, kWoodDark, 1.2);
    FillBox(image, ox + 2, oy + 3, 28, 1, kWoodLight);
    Triangle(image, ox + 3, oy + 8, ox + 10, oy + 8, ox + 3, oy + 15, kMetalDark);
    Triangle(image, ox + 29, oy + 8, ox + 22, oy + 8, ox + 29, oy + 15, kMetalDark);
}

// ringing: the bell swings to one side and sends out sound lines.
void Bell(RasterImage& image, int ox, int oy, int ringing)
{
    // The body moves right by sway while the clapper moves left by the same amount, so it hangs on
    // the other side.
    const double sway = ringing ? 2.5 : 0;
    Capsule(image, ox + 16, oy + 2, ox + 16 + sway * 0.4, oy + 7, 1.3, kMetalDark);
    RoundBox(image, ox + 9 + sway, oy + 6, 14, 17, 6, kGold, kGoldDark, 1.2);
    RoundBox(image, ox + 5 + sway, oy + 20, 22, 5, 2.5, kGold, kGoldDark, 1.2);
    Disc(image, ox + 12.5 + sway, oy + 11, 1.6, {250, 226, 140});
    Disc(image, ox + 16 - sway, oy + 27, 2.4, kMetalDark);
    if (!ringing)
        return;
    for (int side : {-1, 1})
        for (int wave = 0; wave < 2; wave++)
        {
            // Two sound lines on each side, 12 and 15 pixels from the centre, each slanting
            // outward as it goes down.
            const double x = ox + 16 + side * (12 + wave * 3);
            Capsule(image, x, oy + 10 + wave, x + side * 1.5, oy + 15, 0.8, {250, 236, 180});
        }
}

// A rim and a ticked badge in the corner: the icon under it stays visible through the clear middle.
void WornMark(RasterImage& image, int ox, int oy, int)
{
    const Rgb green = {64, 196, 88};
    Shape(image, ox, oy, ox + 31, oy + 31, green, [&](double px, double py) {
        const double outer = RoundedRectDistance(px - ox - 1, py - oy - 1, 30, 30, 5);
        const double inner = RoundedRectDistance(px - ox - 3.5, py - oy - 3.5, 25, 25, 3);
        // Inside the outer rectangle and outside the inner one: a ring about 2.5 pixels wide with
        // a clear middle.
        return std::max(outer, -inner);
    });
    // The white disc under the green one leaves a one-pixel white ring round the badge.
    Disc(image, ox + 25, oy + 25, 5.8, kWhite);
    Disc(image, ox + 25, oy + 25, 4.8, green);
    Capsule(image, ox + 22.4, oy + 25.2, ox + 24.4, oy + 27.4, 0.9, kWhite);
    Capsule(image, ox + 24.4, oy + 27.4, ox + 28, oy + 22.6, 0.9, kWhite);
}

void Wrench(RasterImage& image, int ox, int oy, int)
{
    // The dark outline shapes go first, one pixel larger than the metal fills drawn over them.
    Capsule(image, ox + 8, oy + 24, ox + 22, oy + 10, 3.6, kMetalDark);
    Disc(image, ox + 23, oy + 9, 6.4, kMetalDark);
    Disc(image, ox + 8, oy + 24, 4.4, kMetalDark);
    Capsule(image, ox + 8, oy + 24, ox + 22, oy + 10, 2.6, kMetal);
    Disc(image, ox + 23, oy + 9, 5.4, kMetal);
    Disc(image, ox + 8, oy + 24, 3.4, kMetal);
    Disc(image, ox + 8, oy + 24, 1.4, kMetalDark);
    // Cut runs last, so the jaw opening from the head to the top-right corner clears both fill and
    // outline.
    Cut(image, ox + 25, oy + 7, ox + 30, oy + 2, 2.2);
}

void Fist(RasterImage& image, int ox, int oy, int)
{
    RoundBox(image, ox + 10, oy + 25, 12, 6, 1.5, {70, 110, 190}, {40, 64, 120}, 1);
    RoundBox(image, ox + 6, oy + 9, 20, 18, 5, kSkin, kSkinRim, 1.5);
    for (int i = 0; i < 4; i++)
    {
        // Each knuckle is a rim-coloured disc with a smaller skin disc on it.
        Disc(image, ox + 9.5 + i * 4.3, oy + 10, 2.8, kSkinRim);
        Disc(image, ox + 9.5 + i * 4.3, oy + 10, 1.9, kSkin);
    }
    Capsule(image, ox + 7.5, oy + 22.5, ox + 14, oy + 21.5, 2.5, kSkinRim);
    Capsule(image, ox + 7.5, oy + 22.5, ox + 14, oy + 21.5, 1.6, kSkin);
}

// lit: 0 off, 1 and 2 the two frames of its flicker.
void Lamp(RasterImage& image, int ox, int oy, int lit)
{
    // The glow comes before the lamp, so the lamp covers it; frame 1 is larger and stronger than
    // frame 2 for the flicker.
    if (lit > 0)
        Glow(image, ox + 16, oy + 14, lit == 1 ? 15 : 13, {255, 226, 120}, lit == 1 ? 0.55 : 0.45);
    FillBox(image, ox + 15, oy + 20, 2, 10, kMetalDark);
    RoundBox(image, ox + 10, oy + 28, 12, 4, 1, kMetalDark, kMetalDark, 0);
    Triangle(image, ox + 9, oy + 8, ox + 23, oy + 8, ox + 16, oy + 2, kMetalDark);
    const Rgb glass = lit == 0 ? Rgb{72, 82, 94} : lit == 1 ? Rgb{255, 224, 110} : Rgb{255, 204, 84};
    RoundBox(image, ox + 10, oy + 8, 12, 13, 2, glass, kMetalDark, 1.5);
    // A dark bar drawn over the glass.
    FillBox(image, ox + 15, oy + 9, 2, 11, kMetalDark);
}
}  // namespace

// A picture with n states fills n frames in one row from its own frame, e.g. the lock at column c
// gets columns c to c + 3.
void DrawPagePictures(RasterImage& sheet)
{
    // Each picture with the number of frames it fills from its own, one state a frame.
    struct Picture
    {
        LocalPageFrame frame;
        int states;
        // Called with the sheet, the pixel origin of the frame and the state number.
        void (*draw)(RasterImage&, int, int, int);
    };
    const Picture pictures[] = {
        {kPageStone, 1, Stone}, {kPageCrate, 1, Crate},       {kPageDoor, 1, Door},     {kPageSign, 1, Sign},
        {kPageLock, 4, Lock},   {kPageApple, 1, Apple},       {kPageSpikes, 1, Spikes}, {kPageLedge, 1, Ledge},
        {kPageBell, 2, Bell},   {kPageWornMark, 1, WornMark}, {kPageWrench, 1, Wrench}, {kPageFist, 1, Fist},
        {kPageLamp, 3, Lamp},
    };
    for (const Picture& picture : pictures)
        for (int state = 0; state < picture.states; state++)
            picture.draw(sheet, (picture.frame.x + state) * kFrame, picture.frame.y * kFrame, state);
}

RasterImage DrawTreeTrunks()
{
    RasterImage image(4 * kFrame, kFrame, 4);
    const Rgb bark = {236, 236, 236}, barkDark = {158, 158, 158};
    for (int f = 0; f < 4; f++)
    {
        // cx is the frame's centre column; the trunk widens by 1.5 pixels per frame, from 4 to
        // 8.5.
        const double cx = f * kFrame + 16, width = 4 + f * 1.5;
        // Branches first, so the trunk covers where they start.
        Capsule(image, cx, 20, cx - 6 - f, 11 - f * 0.5, 1.4, barkDark);
        Capsule(image, cx, 20, cx - 6 - f, 11 - f * 0.5, 0.7, bark);
        Capsule(image, cx, 17, cx + 6 + f, 9 - f * 0.5, 1.4, barkDark);
        Capsule(image, cx, 17, cx + 6 + f, 9 - f * 0.5, 0.7, bark);
        // Root flares: triangles from the ground at y 32 up to the trunk's sides at y 25.
        Triangle(image, cx - width / 2 - 4, 32, cx, 32, cx - width / 2, 25, barkDark);
        Triangle(image, cx + width / 2 + 4, 32, cx, 32, cx + width / 2, 25, barkDark);
        RoundBox(image, cx - width / 2, 12, width, 20, 1, bark, barkDark, 1);
        for (int line = 0; line < 3; line++)
        {
            // The bark lines spread across the trunk; in frame 3 (cx 112, width 8.5) they land at
            // x 109, 111 and 113, and in frame 0 all three share x 16.
            const int x = int(cx - width / 2 + 2 + line * (width - 3) / 3);
            // The lines start at y 15, 19 and 23 and are 5 tall, so each touches the next.
            FillBox(image, x, 15 + line * 4, 1, 5, barkDark);
        }
    }
    return image;
}

RasterImage DrawTreeCrowns()
{
    RasterImage image(4 * kFrame, kFrame, 4);
    struct Leaf
    {
        double x, y, r;
    };
    // Clumps of leaves, the crown growing wider and fuller frame by frame.
    const Leaf crowns[4][6] = {
        {{16, 10, 7}, {11, 12, 5}, {21, 12, 5}, {16, 6, 5}, {13, 8, 4}, {19, 8, 4}},
        {{16, 10, 8}, {9, 12, 6}, {23, 12, 6}, {16, 5, 6}, {11, 7, 5}, {21, 7, 5}},
        {{16, 11, 9}, {7, 13, 6.5}, {25, 13, 6.5}, {16, 5, 7}, {10, 7, 6}, {22, 7, 6}},
        {{16, 11, 10}, {6, 13, 7}, {26, 13, 7}, {16, 5, 8}, {9, 7, 7}, {23, 7, 7}},
    };
    const Rgb shadow = {150, 150, 150}, leaf = {214, 214, 214}, light = {250, 250, 250};
    for (int f = 0; f < 4; f++)
    {
        const double ox = f * kFrame;
        // Shadow discs sit 1.5 pixels lower, then leaf discs one pixel smaller, then highlights up
        // and to the left.
        for (const Leaf& l : crowns[f])
            Disc(image, ox + l.x, l.y + 1.5, l.r, shadow);
        for (const Leaf& l : crowns[f])
            Disc(image, ox + l.x, l.y, l.r - 1, leaf);
        for (const Leaf& l : crowns[f])
            Disc(image, ox + l.x - l.r * 0.3, l.y - l.r * 0.35, l.r * 0.35, light);
        // Speckles only on fully opaque pixels where Grain is 3, so the anti-aliased edges stay
        // untouched; f * 5 shifts the pattern per frame.
        for (int y = 0; y < kFrame; y++)
            for (int x = 0; x < kFrame; x++)
            {
                uint8_t* p = image.At(int(ox) + x, y);
                if (p[3] == 255 && Grain(x + f * 5, y) == 3)
                    Blend(image, int(ox) + x, y, shadow, 1.0);
            }
    }
    return image;
}
