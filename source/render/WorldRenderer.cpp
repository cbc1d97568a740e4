/*
 * Draws one frame of the world into a WorldDrawTarget. Update moves the camera and advances the
 * sky before Render. Render gathers the visible tiles column by column with their chosen
 * foreground and background frames. It records which foregrounds are opaque so that sky,
 * backgrounds and shadows under them can be skipped. It then draws back to front: sky under cover,
 * backgrounds, shadows (only when detail exceeds 0.5), foregrounds with trees and cracks, dropped
 * objects, lock outlines and the environment's layers. Loop sounds offered during a frame compete
 * by distance, and the nearest becomes looping music with a distance fade. Item lookups are cached
 * per frame through a stamp.
 */
#include "source/render/WorldRenderer.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "source/Server/GemValues.h"
#include "source/Server/ItemInfo.h"
#include "source/Server/World.h"
#include "source/render/TileSheetManager.h"
#include "source/render/WorldDrawTarget.h"
#include "source/render/WorldRenderEnvironment.h"
#include "vantor/media/MediaAppLink.h"
#include "vantor/media/RenderBatcher.h"
#include "vantor/media/SurfaceAnim.h"
#include "vantor/platform/DrawMath.h"
#include "vantor/platform/PlatformServices.h"

namespace
{
// The reset distance each frame. It is far larger than real offers, so the first nearer offer
// replaces it.
constexpr float kNoLoopDistance = 200000000.0f;
// Distance at which a loop falls silent.
constexpr float kLoopFadeDistance = 250.0f;
// One full bob of dropped objects every 1300 ms.
constexpr uint32_t kBobPeriodMs = 1300;
// The lock outline's dash steps one of four rows every 200 ms, a full cycle in 800 ms.
constexpr uint32_t kLockDashMs = 200;
constexpr int32_t kPickupBoxPixels = 20;
constexpr int32_t kSeedPixels = 16;

bool IsType(const ItemInfo* item, ItemType type) { return item && item->type == static_cast<int32_t>(type); }

int32_t ToInt(Alignment alignment) { return static_cast<int32_t>(alignment); }
}  // namespace

WorldRenderer::WorldRenderer(World& world, TileSheetManager& sheets, WorldDrawTarget& target,
                             WorldRenderEnvironment& environment)
    : m_world(world), m_sheets(sheets), m_target(target), m_environment(environment)
{}

WorldRenderer::~WorldRenderer()
{
    // PlayLoopSound scales the music volume by distance. So on teardown the music is stopped and
    // the volume is restored to the player's setting.
    m_environment.StopMusic();
    m_environment.SetMusicVolume(m_environment.GetMusicVolumeSetting());
}

bool WorldRenderer::HasLocalAvatar() const { return m_environment.HasLocalAvatar(); }
int32_t WorldRenderer::GetLocalUserId() const { return m_environment.GetLocalUserId(); }
Vector2 WorldRenderer::GetLocalAvatarPos() const { return m_environment.GetLocalAvatarPos(); }
uint32_t WorldRenderer::GetSystemMs() const { return m_environment.GetSystemMs(); }

void WorldRenderer::PlayPositionedSound(const std::string& file, const Vector2& pos)
{
    // Names that fail the check are dropped without a sound.
    if (IsSafeRelativeName(file))
        m_environment.PlayPositionedSound(file, pos);
}

void WorldRenderer::OfferLoopSound(const std::string& file, float distance)
{
    if (!IsSafeRelativeName(file))
        return;
    // Strictly nearer only, so of two offers at the same distance the first stays.
    if (distance < m_loopDistance)
    {
        m_loopDistance = distance;
        m_loopSound = file;
    }
}

void WorldRenderer::Update(float screenWidth, float screenHeight, float zoomX, float zoomY)
{
    Vector2 avatar = m_environment.GetLocalAvatarPos();
    WorldTileMap& map = m_world.GetTileMap();
    // Passing null when there is no avatar leaves the camera where it was; it is still clamped to
    // the map.
    m_camera.Update(screenWidth, screenHeight, zoomX, zoomY, map.GetWidth(), map.GetHeight(),
                    m_environment.HasLocalAvatar() ? &avatar : nullptr);
    m_environment.UpdateSkyAndParticles();
}

void WorldRenderer::InitBackground()
{
    WorldTileMap& map = m_world.GetTileMap();
    m_environment.InitSky(Rect(0, 0, float(map.GetWidth() * kTileSize), float(map.GetHeight() * kTileSize)));
}

void WorldRenderer::VisibleTileRange(int32_t& left, int32_t& top, int32_t& right, int32_t& bottom)
{
    WorldTileMap& map = m_world.GetTileMap();
    Rect view = m_camera.GetViewRect();
    // The view is turned into tile indices. With 32-pixel tiles, view.left 70 gives column 2, and
    // view.right 200 gives ceil(6.25) - 1 = 6. Both ends are clamped to the map, so a view outside
    // it gives right < left, an empty range.
    left = std::max(0, static_cast<int32_t>(std::floor(view.left / kTileSize)));
    top = std::max(0, static_cast<int32_t>(std::floor(view.top / kTileSize)));
    right = std::min(map.GetWidth() - 1, static_cast<int32_t>(std::ceil(view.right / kTileSize)) - 1);
    bottom = std::min(map.GetHeight() - 1, static_cast<int32_t>(std::ceil(view.bottom / kTileSize)) - 1);
}

Rect WorldRenderer::SpriteRect(SurfaceAnim* sheet, const Vector2& worldPoint, float scaleX, float scaleY,
                              int32_t alignment) const
{
    Vector2 zoom = m_camera.GetZoom();
    Vector2 anchor = m_camera.WorldToScreen(worldPoint.x, worldPoint.y);
    // The frame is scaled by both the sprite scale and the zoom. The anchor is the aligned point,
    // and the alignment offset moves the rectangle's corner back from it.
    Vector2 size(sheet->GetFrameWidth() * scaleX * zoom.x, sheet->GetFrameHeight() * scaleY * zoom.y);
    return Rect(anchor - ComputeAlignmentOffset(size, alignment), size);
}

void WorldRenderer::DrawWorldSprite(SurfaceAnim* sheet, int32_t frameX, int32_t frameY, const Vector2& worldPoint,
                                    float scaleX, float scaleY, int32_t alignment, uint32_t color, bool mirrored)
{
    if (!sheet)
        return;
    m_target.DrawFrame(sheet, frameX, frameY, SpriteRect(sheet, worldPoint, scaleX, scaleY, alignment), color,
                       mirrored);
}

WorldRenderer::ItemLook& WorldRenderer::FillLook(uint16_t itemId)
{
    if (m_itemLooks.size() <= itemId)
        m_itemLooks.resize(size_t(itemId) + 1);
    ItemLook& look = m_itemLooks[itemId];
    // A matching stamp means this item was already filled this frame, so the work below runs once
    // per item per frame.
    if (look.stamp == m_lookStamp)
        return look;
    look.stamp = m_lookStamp;
    look.item = m_world.GetItem(itemId);
    look.mirrorable = false;
    // -1 matches no frame, so the first ChooseLayer of the frame computes the frame's column, row
    // and opacity.
    look.lastFrame = -1;
    if (!look.item)
    {
        // An id the item data does not hold (the world logs it once) shows the question-mark frame.
        look.sheet = m_sheets.GetNamedSheet(kFallbackSheet, kSheetFramePixels, kSheetFramePixels);
    }
    else
    {
        // Loading the sheet may point the item at the fallback sheet's frame: the item is read after it.
        look.sheet = m_sheets.GetSheet(itemId);
        look.mirrorable = IsType(look.item, ItemType::Sign) || IsType(look.item, ItemType::Momentary) ||
                          IsType(look.item, ItemType::Toggling);
    }
    // At least one frame per row, so the division and modulo in ChooseLayer never see zero.
    look.perRow = look.sheet ? std::max(1, look.sheet->GetFramesAcross()) : 1;
    const Vector2 zoom = m_camera.GetZoom();
    // As SpriteRect sizes a frame at scale 1.
    if (look.sheet)
        look.size = Vector2(look.sheet->GetFrameWidth() * 1.0f * zoom.x, look.sheet->GetFrameHeight() * 1.0f * zoom.y);
    return look;
}

void WorldRenderer::ChooseLayer(Tile& tile, bool isBackground, uint32_t now, const Vector2& corner, LayerDraw& layer)
{
    // Written field by field into its place: a layer built aside and copied costs a stall per tile.
    layer.sheet = nullptr;
    layer.frameX = 0;
    layer.frameY = 0;
    layer.color = 0;
    layer.mirrored = false;
    layer.covers = false;
    uint16_t itemId = isBackground ? tile.background : tile.foreground;
    // An empty layer (id 0) or a tree foreground leaves the layer with no sheet, so nothing draws
    // it. Trees are drawn by DrawTree.
    if (itemId == 0 || (!isBackground && tile.IsTree()))
        return;
    ItemLook& look = LookUp(itemId);
    if (!look.sheet)
        return;
    layer.sheet = look.sheet;
    if (!look.item)
    {
        layer.frameX = kFallbackFrameX;
        layer.frameY = kFallbackFrameY;
        layer.color = kColorWhite;
        // Only a question-mark frame that is fully opaque in plain white can cover.
        layer.covers = Covers(layer);
    }
    else
    {
        const int32_t frame = tile.GetFrame(isBackground, *look.item, now, look.perRow, *this);
        layer.color = look.item->color;
        // Only foregrounds of the mirrorable item types flip, and only when the tile faces left.
        layer.mirrored = !isBackground && look.mirrorable && tile.HasFlag(TileFlag::FacingLeft);
        // Column, row and opacity are cached per item, not per tile. Frame 7 with 4 frames per row
        // gives column 3, row 1, and Covers is rerun only when a tile shows a different frame of
        // that item than the last one seen this frame.
        if (frame != look.lastFrame)
        {
            layer.frameX = frame % look.perRow;
            layer.frameY = frame / look.perRow;
            look.lastFrame = frame;
            look.lastFrameX = layer.frameX;
            look.lastFrameY = layer.frameY;
            look.lastCovers = Covers(layer);
        }
        layer.frameX = look.lastFrameX;
        layer.frameY = look.lastFrameY;
        layer.covers = look.lastCovers;
    }
    // Top-left anchored at the tile's corner, as SpriteRect places it.
    layer.rect = Rect(corner, look.size);
}

void WorldRenderer::DrawLayer(const LayerDraw& layer)
{
    if (layer.sheet)
        m_target.DrawFrame(layer.sheet, layer.frameX, layer.frameY, layer.rect, layer.color, layer.mirrored);
}

void WorldRenderer::DrawLayerShadow(size_t i)
{
    const LayerDraw& front = m_foregrounds[i];
    if (!front.sheet)
        return;
    // The shadow is the foreground's own frame, offset 4 pixels right and down at scale 1, in the
    // shadow colour.
    const Rect shadow = SpriteRect(front.sheet, m_visibleTiles[i]->GetPosition() + Vector2(4, 4), 1, 1,
                                   ToInt(Alignment::TopLeft));
    if (!ShadowHidden(i, shadow))
        m_target.DrawFrame(front.sheet, front.frameX, front.frameY, shadow, kColorShadow, front.mirrored);
}

// Opaque: an opaque colour, a blend that then replaces what lies under, nearest sampling inside the frame, and a
// frame without a transparent pixel.
bool WorldRenderer::Covers(const LayerDraw& layer)
{
    // A tinted colour (low byte not 0xFF) or a linear-filtered sheet never covers. Either could
    // let what lies under show through at the edges or in the body.
    if (!layer.sheet || (layer.color & 0xFF) != 0xFF || layer.sheet->GetLinearFiltering())
        return false;
    const int32_t blend = layer.sheet->GetBlendMode();
    if (blend != Surface::BlendNormal && blend != Surface::BlendPremultiplied)
        return false;
    return layer.sheet->IsFrameOpaque(layer.frameX, layer.frameY);
}

namespace
{
// Whether the part of `area` inside [left, right) x [top, bottom) lies inside `cover`; true when there is no such
// part, false for a part and no cover.
bool PartCovered(const Rect& area, float left, float top, float right, float bottom, const Rect* cover)
{
    const Rect part(std::max(area.left, left), std::max(area.top, top), std::min(area.right, right),
                    std::min(area.bottom, bottom));
    // A part with no area counts as covered. This includes one with a NaN edge, since the
    // comparison then fails.
    if (!(part.left < part.right) || !(part.top < part.bottom))
        return true;
    // A cover with left >= right is the zeroed rectangle that marks "no opaque foreground", and it
    // covers nothing.
    return cover && cover->left < cover->right && cover->left <= part.left && cover->top <= part.top &&
           cover->right >= part.right && cover->bottom >= part.bottom;
}

// Stands in for an unbounded edge, so -kFar..kFar takes the whole area.
constexpr float kFar = 1e30f;
}  // namespace

bool WorldRenderer::BackgroundHidden(size_t i) const
{
    const LayerDraw& back = m_backgrounds[i];
    if (!back.sheet)
        return false;
    // Compared in the form QueuedQuadRect gives for the current pixel snapping, the same form the
    // foreground's cover was stored in.
    const Rect drawn = QueuedQuadRect(back.rect, m_snapToPixels);
    return PartCovered(drawn, -kFar, -kFar, kFar, kFar, &m_opaqueFronts[i]);
}

bool WorldRenderer::ShadowHidden(size_t i, const Rect& drawn) const
{
    const Rect& own = m_opaqueFronts[i];
    // A tile with no opaque foreground of its own never hides its shadow.
    if (!(own.left < own.right))
        return false;
    const Rect shadow = QueuedQuadRect(drawn, m_snapToPixels);
    // The neighbours that are drawn: tiles go column by column.
    const size_t rows = size_t(m_visibleRows);
    // Tiles are stored as column * rows + row. With 5 rows, i = 9 is row 4 of column 1, so it is
    // the last row, and i + 5 is its right-hand neighbour.
    const bool lastRow = (i + 1) % rows == 0;
    const bool lastColumn = i + rows >= m_visibleTiles.size();
    const Rect* right = lastColumn ? nullptr : &m_opaqueFronts[i + rows];
    const Rect* below = lastRow ? nullptr : &m_opaqueFronts[i + 1];
    const Rect* belowRight = lastRow || lastColumn ? nullptr : &m_opaqueFronts[i + rows + 1];
    // The shadow cut at the own foreground's right and bottom edges; each quarter under its own cover.
    return PartCovered(shadow, -kFar, -kFar, own.right, own.bottom, &own) &&
           PartCovered(shadow, own.right, -kFar, kFar, own.bottom, right) &&
           PartCovered(shadow, -kFar, own.bottom, own.right, kFar, below) &&
           PartCovered(shadow, own.right, own.bottom, kFar, kFar, belowRight);
}

void WorldRenderer::CollectVisibleTiles()
{
    m_covers.clear();
    // Items are looked up afresh each frame: their data, sheets and the zoom may have changed since the last.
    if (++m_lookStamp == 0)
    {
        m_itemLooks.clear();
        m_lookStamp = 1;
    }
    m_snapToPixels = MediaSnapToPixels();
    const uint32_t now = m_world.Now();
    WorldTileMap& map = m_world.GetTileMap();
    int32_t left, top, right, bottom;
    VisibleTileRange(left, top, right, bottom);
    // An inverted range gives 0 rows or columns, and so a count of 0 and an empty frame.
    m_visibleRows = std::max(0, bottom - top + 1);
    const size_t count = size_t(std::max(0, right - left + 1)) * size_t(m_visibleRows);
    // Sized once (capacity kept between frames) and filled in place.
    m_visibleTiles.resize(count);
    m_backgrounds.resize(count);
    m_foregrounds.resize(count);
    m_opaqueFronts.resize(count);
    // A tile's corner on the screen, as WorldToScreen places its world position: across from its column, down from
    // its row.
    m_rowTops.resize(size_t(m_visibleRows));
    // Row tops are computed once per frame instead of per tile. Each column reuses them, as each
    // tile of a column reuses columnLeft.
    for (int32_t y = top; y <= bottom; y++)
        m_rowTops[size_t(y - top)] = m_camera.WorldToScreen(0, float(y) * kTileSize).y;
    size_t i = 0;
    for (int32_t x = left; x <= right; x++)
    {
        const float columnLeft = m_camera.WorldToScreen(float(x) * kTileSize, 0).x;
        for (int32_t y = top; y <= bottom; y++, i++)
        {
            Tile& tile = *map.GetTile(x, y);
            const Vector2 corner(columnLeft, m_rowTops[size_t(y - top)]);
            m_visibleTiles[i] = &tile;
            LayerDraw& back = m_backgrounds[i];
            LayerDraw& front = m_foregrounds[i];
            // The foreground is chosen first, because its cover decides whether the background
            // needs choosing at all.
            ChooseLayer(tile, false, now, corner, front);
            const bool frontCovers = front.covers;
            Rect& opaqueFront = m_opaqueFronts[i];
            if (frontCovers)
                opaqueFront = QueuedQuadRect(front.rect, m_snapToPixels);
            else
                opaqueFront.left = opaqueFront.top = opaqueFront.right = opaqueFront.bottom = 0;
            // A background wholly under its own opaque foreground is never seen, and as a cover of the sky the
            // foreground stands for it: its frame is not chosen.
            if (frontCovers && BackgroundUnder(tile, front, opaqueFront))
            {
                // Only the sheet is cleared, and the drawing and hiding passes test it before
                // anything else.
                back.sheet = nullptr;
                m_covers.push_back(front.rect);
                continue;
            }
            ChooseLayer(tile, true, now, corner, back);
            // One cover for the tile; its background and foreground frames lie in the same rectangle when they are
            // the same size.
            const bool backCovers = back.covers;
            if (backCovers)
                m_covers.push_back(back.rect);
            // The front is compared with the rectangle just pushed. Equal-sized covering layers
            // push one rectangle; a front of another size pushes a second.
            if (frontCovers && (!backCovers || !(front.rect == m_covers.back())))
                m_covers.push_back(front.rect);
        }
    }
}

bool WorldRenderer::BackgroundUnder(const Tile& tile, const LayerDraw& front, const Rect& opaqueFront)
{
    // With no background there is nothing to hide, so the background pass runs as usual.
    if (tile.background == 0)
        return false;
    const ItemLook& look = LookUp(tile.background);
    if (!look.sheet)
        return false;
    // Both layers are anchored at the tile's corner on the screen, where the foreground's rectangle starts.
    const Rect drawn(front.rect.left, front.rect.top, front.rect.left + look.size.x, front.rect.top + look.size.y);
    // A background the same size as its opaque foreground is hidden without the snapped
    // comparison.
    if (drawn == front.rect)
        return true;
    return PartCovered(QueuedQuadRect(drawn, m_snapToPixels), -kFar, -kFar, kFar, kFar, &opaqueFront);
}

void WorldRenderer::DrawTree(Tile& tile, bool shadow)
{
    ItemInfo* seed = m_world.GetItem(tile.foreground);
    if (!seed)
        return;
    SurfaceAnim* trunks = m_sheets.GetNamedSheet(kTreeTrunkSheet, kSheetFramePixels, kSheetFramePixels);
    SurfaceAnim* greens = m_sheets.GetNamedSheet(kTreeGreenSheet, kSheetFramePixels, kSheetFramePixels);
    uint32_t now = m_world.Now();
    float ripeness = tile.GetRipeness(m_world, now);
    bool scaled = tile.HasFlag(TileFlag::TreeScaled);
    Vector2 pos = tile.GetPosition();
    int32_t bottomCenter = ToInt(Alignment::BottomCenter);
    if (shadow)
    {
        // The shadow scale never goes below 0.3, so a young tree still casts one. Its anchor, (20,
        // 36) against the tree's (16, 32), puts it 4 pixels right of and below the tree.
        float s = scaled ? std::max(ripeness, 0.3f) : 1.0f;
        Vector2 at = pos + Vector2(20, 36);
        DrawWorldSprite(trunks, seed->treeBaseFrame, 0, at, s, s, bottomCenter, kColorShadow);
        DrawWorldSprite(greens, seed->treeOverlayFrame, 0, at, s, s, bottomCenter, kColorShadow);
        return;
    }
    // A scaled tree grows with ripeness: 0 gives 0.2 and 1 gives 1.2.
    float s = scaled ? ripeness + 0.2f : 1.0f;
    Vector2 at = pos + Vector2(16, 32);
    DrawWorldSprite(trunks, seed->treeBaseFrame, 0, at, s, s, bottomCenter, seed->seedColor1);
    DrawWorldSprite(greens, seed->treeOverlayFrame, 0, at, s, s, bottomCenter, seed->seedColor2);
    // Fruit shows only on ripe trees. The fruit is the item one id below the tree's foreground id,
    // and foreground > 0 keeps that id from wrapping around.
    if (ripeness >= 1.0f && tile.extra && tile.foreground > 0)
    {
        for (int32_t i = 0; i < tile.extra->fruit; i++)
            DrawWorldItem(static_cast<uint16_t>(tile.foreground - 1), pos, GetFruitOffset(i), 0.6f, true, 0, nullptr,
                          true);
    }
}

void WorldRenderer::DrawWorldItem(uint16_t itemId, const Vector2& pos, const Vector2& offset, float scale, bool noBox,
                                  uint32_t color, WorldObject* object, bool noAmount)
{
    // Written as a negated test so that a NaN scale is also rejected. An object faded below 0.1
    // draws nothing.
    if (!(scale >= 0.1f))
        return;
    ItemInfo* item = m_world.GetItem(itemId);
    if (!item)
        return;
    Vector2 point = pos + offset;
    int32_t center = ToInt(Alignment::Center);
    bool isGem = IsType(item, ItemType::Gems);
    if (IsType(item, ItemType::Seed))
    {
        SurfaceAnim* seeds = m_sheets.GetNamedSheet(kSeedSheet, kSeedPixels, kSeedPixels);
        // A non-zero colour tints the whole seed, as the shadow pass does. Only an untinted seed
        // gets its overlay frame.
        DrawWorldSprite(seeds, item->seedBaseFrame, 0, point, scale, scale, center,
                        color != 0 ? color : item->seedColor1);
        if (color == 0)
            DrawWorldSprite(seeds, item->seedOverlayFrame, 1, point, scale, scale, center,
                            ModulateColor(item->seedColor2, kColorWhite, 0.6f));
    }
    else
    {
        SurfaceAnim* sheet = m_sheets.GetSheet(itemId);
        int32_t frameX = 0;
        int32_t frameY = 0;
        // Render types 0 and 1 take the item's texture position. Types 2 and 3 use fixed frames,
        // and any other type uses frame (0, 0).
        switch (item->renderType)
        {
        case 0:
        case 1:
            frameX = item->textureX;
            frameY = item->textureY;
            break;
        case 2:
            frameX = 4;
            frameY = 1;
            break;
        case 3:
            frameX = 3;
            break;
        default:
            break;
        }
        // A dropped gem's column comes from its stack amount, so different amounts show different
        // frames of the same row.
        if (isGem && object)
        {
            frameX = GetGemIndex(object->amount);
            frameY = item->textureY;
        }
        // Item sprites draw at half the given scale, while the seed and box sprites use it in
        // full.
        DrawWorldSprite(sheet, frameX, frameY, point, scale * 0.5f, scale * 0.5f, center,
                        color != 0 ? color : kColorWhite);
    }
    if (!noBox && !isGem)
    {
        // The pickup box column follows the item type: 1 by default, 2 for backgrounds, 3 for
        // clothing, 4 for seeds.
        int32_t column = 1;
        if (IsType(item, ItemType::Background))
            column = 2;
        else if (IsType(item, ItemType::Seed))
            column = 4;
        else if (IsType(item, ItemType::Clothing))
            column = 3;
        SurfaceAnim* box = m_sheets.GetNamedSheet(kPickupBoxSheet, kPickupBoxPixels, kPickupBoxPixels);
        DrawWorldSprite(box, column, 0, point, scale, scale, center, color != 0 ? color : kColorWhite);
    }
    // A count is shown only for stacks above one, and never for gems, whose frame already reflects
    // the amount.
    if (!noAmount && object && !isGem && object->amount > 1)
    {
        std::string amount = std::to_string(object->amount);
        Vector2 at = m_camera.WorldToScreen(point.x + 7, point.y);
        // The text scales with the zoom so it keeps its size relative to the sprites.
        float textScale = 0.3f * m_camera.GetZoom().x;
        int32_t topRight = ToInt(Alignment::TopRight);
        // The same text is drawn first 1 pixel right and down in the shadow colour, then in white
        // on top.
        m_target.DrawText(amount, at.x + 1, at.y + 1, textScale, kColorAmountShadow, topRight);
        m_target.DrawText(amount, at.x, at.y, textScale, kColorWhite, topRight);
    }
}

void WorldRenderer::DrawObjects(bool shadow)
{
    std::vector<WorldObject*>& objects = m_visibleObjects;
    objects.clear();
    m_world.GetObjects().QueryNear(m_camera.GetViewRect(), objects);
    const float pi = 3.14159265f;
    // The bob phase comes from the system clock over a 1300 ms period; at 325 ms the sine is 1.
    // The mapped value moves each object up to 3 pixels.
    float wave = std::sin(2.0f * pi * float(m_environment.GetSystemMs() % kBobPeriodMs) / float(kBobPeriodMs));
    float s = SineToUnitRange(wave);
    uint32_t now = m_world.Now();
    for (WorldObject* object : objects)
    {
        // The fade is passed as the scale, so a fading object shrinks and is skipped once below
        // 0.1.
        float fade = object->GetFade(now);
        if (shadow)
            DrawWorldItem(object->itemId, object->pos, Vector2(12, 12 + 3 * s), fade, false, kColorShadow, object,
                          true);
        else
            DrawWorldItem(object->itemId, object->pos, Vector2(8, 8 + 3 * s), fade, false, 0, object, false);
    }
}

void WorldRenderer::DrawLockOutline(Tile& tile)
{
    WorldTileMap& map = m_world.GetTileMap();
    Tile* lock = map.GetLockOf(tile);
    // The area is named by the lock's index even when the parent is bogus (then drawn red).
    uint16_t area = tile.IsLock() ? tile.index : tile.lockParent;
    // Green only when the lock is found and the local player may use it; anything else is red.
    bool mayUse = lock && m_environment.HasLocalAvatar() && lock->extra->MayUse(m_environment.GetLocalUserId());
    uint32_t color = mayUse ? kColorLockGreen : kColorLockRed;
    SurfaceAnim* sheet = m_sheets.GetNamedSheet(kLockOutlineSheet, kSheetFramePixels, kSheetFramePixels);
    // The row cycles 0 to 3 with the dash period, which animates the outline.
    int32_t row = static_cast<int32_t>((m_environment.GetSystemMs() / kLockDashMs) % 4);
    const int32_t dx[4] = {1, 0, -1, 0};
    const int32_t dy[4] = {0, 1, 0, -1};
    for (int32_t side = 0; side < 4; side++)
    {
        Tile* neighbour = map.GetTile(tile.x + dx[side], tile.y + dy[side]);
        // An edge is drawn only toward an in-map neighbour outside the area. Together these edges
        // trace the area's border; sides on the map's edge get none.
        if (!neighbour || neighbour->lockParent == area || neighbour->index == area)
            continue;
        DrawWorldSprite(sheet, side, row, tile.GetPosition(), 1, 1, ToInt(Alignment::TopLeft), color);
    }
}

void WorldRenderer::PlayLoopSound(const std::string& previous)
{
    if (!m_loopSound.empty())
    {
        // A loop is restarted only when its file differs from last frame's, so a loop that
        // continues is not restarted.
        if (m_loopSound != previous)
            m_environment.PlayLoopMusic(m_loopSound);
        // The volume fades linearly with distance. At 100 of 250 it is 0.6 of the player's music
        // setting, and from 250 onward it is 0.
        float volume = 1.0f - std::clamp(m_loopDistance / kLoopFadeDistance, 0.0f, 1.0f);
        m_environment.SetMusicVolume(volume * m_environment.GetMusicVolumeSetting());
    }
    else if (!previous.empty())
    {
        // There was a loop last frame but none this frame, so the music is stopped once.
        m_environment.StopMusic();
    }
}

void WorldRenderer::Render(float offsetX, float offsetY)
{
    m_camera.SetOffset(offsetX, offsetY);
    // The distance is reset so this frame's offers start fresh.
    m_loopDistance = kNoLoopDistance;
    // Last frame's loop becomes the previous one; the strings swap so that no frame allocates.
    m_previousLoopSound.swap(m_loopSound);
    m_loopSound.clear();
    // This reference stays valid and unchanged until PlayLoopSound, because nothing else writes
    // m_previousLoopSound during the frame.
    const std::string& previous = m_previousLoopSound;
    float detail = m_environment.GetGraphicDetail();

    // The sky shows only where no opaque tile will be drawn over it; where they fill the view, not at all.
    CollectVisibleTiles();
    if (m_target.BeginUnderCover(m_covers))
    {
        m_environment.DrawSky(m_camera.GetPosition(), detail);
        m_target.EndUnderCover();
    }
    const size_t visible = m_visibleTiles.size();
    // What opaque foregrounds will cover is left out: backgrounds behind them and shadows falling on them.
    for (size_t i = 0; i < visible; i++)
        if (m_backgrounds[i].sheet && !BackgroundHidden(i))
            DrawLayer(m_backgrounds[i]);
    // With detail at 0.5 or below, every shadow is skipped: tiles, trees, objects and networked
    // objects.
    if (detail > 0.5f)
    {
        for (size_t i = 0; i < visible; i++)
        {
            Tile& tile = *m_visibleTiles[i];
            if (tile.IsTree())
                DrawTree(tile, true);
            else
                DrawLayerShadow(i);
        }
        DrawObjects(true);
        m_environment.DrawNetObjectShadows();
    }
    uint32_t now = m_world.Now();
    SurfaceAnim* cracks = m_sheets.GetNamedSheet(kCrackSheet, kSheetFramePixels, kSheetFramePixels);
    // The crack sheet's blend mode is set each frame, before any crack is drawn with it.
    if (cracks)
        cracks->SetBlendMode(Surface::BlendMultiplyAlpha);
    for (size_t i = 0; i < visible; i++)
    {
        Tile& tile = *m_visibleTiles[i];
        if (tile.IsTree())
            DrawTree(tile, false);
        else
            DrawLayer(m_foregrounds[i]);
        // An unhit tile is whole: no call for it.
        const float health = tile.hits == 0 ? 1.0f : tile.GetHealth(m_world, now);
        if (health < 1.0f)
            DrawWorldSprite(cracks, Tile::GetCrackColumn(health), 0, tile.GetPosition(), 1, 1,
                            ToInt(Alignment::TopLeft), kColorCrack);
    }
    DrawObjects(false);
    for (Tile* tile : m_visibleTiles)
        if (tile->IsLock() || tile->lockParent != 0)
            DrawLockOutline(*tile);
    // Placed after all drawing passes, so that loop offers made during them count for this frame.
    PlayLoopSound(previous);
    // Networked objects and particles come last, above every tile layer, object and outline.
    m_environment.DrawNetObjects();
    m_environment.DrawParticles(m_camera);
}
