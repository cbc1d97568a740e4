#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "source/Server/Tile.h"
#include "source/render/WorldCamera.h"

class SurfaceAnim;
class TileSheetManager;
class World;
class WorldDrawTarget;
class WorldRenderEnvironment;
struct ItemInfo;
struct WorldObject;

// Shared sheets of the world, cut by frame size.
constexpr const char* kCrackSheet = "game/crack.qvtex";
constexpr const char* kLockOutlineSheet = "game/lock_outline.qvtex";
constexpr const char* kPickupBoxSheet = "game/pickup_box.qvtex";
constexpr const char* kSeedSheet = "game/seed.qvtex";
constexpr const char* kTreeTrunkSheet = "game/tree_trunks.qvtex";
constexpr const char* kTreeGreenSheet = "game/tree_greens.qvtex";

// Colour words (alpha in the low byte).
constexpr uint32_t kColorWhite = 0xFFFFFFFF;
constexpr uint32_t kColorShadow = 0x00000080;
constexpr uint32_t kColorCrack = 0xFFFFFF80;
constexpr uint32_t kColorLockGreen = 0x00FF00FF;
constexpr uint32_t kColorLockRed = 0x0000FFFF;
constexpr uint32_t kColorAmountShadow = 0x00000096;

// Draws the current world each frame through its camera, and plays the loop of the nearest switched-on
// toggling tile.
class WorldRenderer : private TileFrameContext
{
public:
    WorldRenderer(World& world, TileSheetManager& sheets, WorldDrawTarget& target, WorldRenderEnvironment& environment);
    // Stops the loop and gives the music its saved volume back.
    ~WorldRenderer() override;

    void Update(float screenWidth, float screenHeight, float zoomX, float zoomY);
    void InitBackground();
    void Render(float offsetX, float offsetY);
    // An item icon in the world (drops, fruit); nothing below scale 0.1.
    void DrawWorldItem(uint16_t itemId, const Vector2& pos, const Vector2& offset, float scale, bool noBox,
                       uint32_t color, WorldObject* object, bool noAmount);

    WorldCamera& GetCamera() { return m_camera; }
    const std::string& GetLoopSound() const { return m_loopSound; }

private:
    bool HasLocalAvatar() const override;
    int32_t GetLocalUserId() const override;
    Vector2 GetLocalAvatarPos() const override;
    uint32_t GetSystemMs() const override;
    void PlayPositionedSound(const std::string& file, const Vector2& pos) override;
    void OfferLoopSound(const std::string& file, float distance) override;

    // How one layer of a tile is drawn this frame; no sheet: nothing.
    struct LayerDraw
    {
        SurfaceAnim* sheet = nullptr;
        int32_t frameX = 0, frameY = 0;
        uint32_t color = 0;
        bool mirrored = false;
        bool covers = false;  // opaque (Covers)
        Rect rect;  // on the screen, at the tile's position
    };

    // Where frame (frameX, frameY) scaled by the zoom times scale goes on the screen, its alignment anchor at
    // the world point.
    Rect SpriteRect(SurfaceAnim* sheet, const Vector2& worldPoint, float scaleX, float scaleY, int32_t alignment) const;
    void DrawWorldSprite(SurfaceAnim* sheet, int32_t frameX, int32_t frameY, const Vector2& worldPoint, float scaleX,
                         float scaleY, int32_t alignment, uint32_t color, bool mirrored = false);
    // What the layers of one item share in a frame: looked up once for all its tiles.
    struct ItemLook
    {
        uint32_t stamp = 0;  // the frame's stamp when filled; other stamps are stale
        ItemInfo* item = nullptr;  // null for an id the item data does not hold (the fallback frame)
        SurfaceAnim* sheet = nullptr;
        int32_t perRow = 1;
        bool mirrorable = false;  // turned left to right when the tile faces left
        Vector2 size;  // a frame's size on the screen at this frame's zoom
        // The last frame number a layer of the item showed this frame, its column and row, and whether a layer
        // showing it covers what lies under (-1: none yet): neighbouring tiles mostly show the same frame.
        int32_t lastFrame = -1;
        int32_t lastFrameX = 0, lastFrameY = 0;
        bool lastCovers = false;
    };
    // Inline where the item was looked up already this frame: every tile asks for its layers' items.
    ItemLook& LookUp(uint16_t itemId)
    {
        if (itemId < m_itemLooks.size() && m_itemLooks[itemId].stamp == m_lookStamp)
            return m_itemLooks[itemId];
        return FillLook(itemId);
    }
    ItemLook& FillLook(uint16_t itemId);
    // The layer of the tile drawn this frame, its top-left at the screen point; no sheet where it has none (a tree
    // has no foreground layer).
    void ChooseLayer(Tile& tile, bool isBackground, uint32_t now, const Vector2& corner, LayerDraw& layer);
    // The visible tiles and the frames of their layers, once per frame; the opaque ones cover the sky.
    void CollectVisibleTiles();
    bool Covers(const LayerDraw& layer);
    void DrawLayer(const LayerDraw& layer);
    // Visible tile i's foreground shadow, unless it is hidden.
    void DrawLayerShadow(size_t i);
    // Whether visible tile i's background, or its foreground shadow drawn at `drawn`, lies wholly under opaque
    // foregrounds drawn after it (its own; for the shadow also the right, lower and lower-right neighbours'), so
    // drawing it changes no pixel.
    bool BackgroundHidden(size_t i) const;
    // Whether the tile's background, drawn this frame, would lie wholly inside its foreground's opaque pixels.
    bool BackgroundUnder(const Tile& tile, const LayerDraw& front, const Rect& opaqueFront);
    bool ShadowHidden(size_t i, const Rect& drawn) const;
    void DrawTree(Tile& tile, bool shadow);
    void DrawObjects(bool shadow);
    void DrawLockOutline(Tile& tile);
    void PlayLoopSound(const std::string& previous);
    // The first and last visible tile columns and rows (none when right < left or bottom < top).
    void VisibleTileRange(int32_t& left, int32_t& top, int32_t& right, int32_t& bottom);

    World& m_world;
    TileSheetManager& m_sheets;
    WorldDrawTarget& m_target;
    WorldRenderEnvironment& m_environment;
    WorldCamera m_camera;
    std::string m_loopSound;
    std::string m_previousLoopSound;
    float m_loopDistance = 0;
    // Kept between frames: this frame's visible tiles, their background and foreground layers, the screen
    // rectangles of the opaque ones, and the drops in view.
    std::vector<Tile*> m_visibleTiles;
    std::vector<LayerDraw> m_backgrounds;
    std::vector<LayerDraw> m_foregrounds;
    std::vector<Rect> m_covers;
    // Per visible tile, the pixels its foreground fills opaquely; empty where it is not opaque.
    std::vector<Rect> m_opaqueFronts;
    int32_t m_visibleRows = 0;  // visible tiles go column by column, this many to a column
    // The screen rows of the visible tile rows' top edges, worked out once a frame for all their tiles.
    std::vector<float> m_rowTops;
    // Indexed by item id, kept between frames; a frame's entries carry its stamp.
    std::vector<ItemLook> m_itemLooks;
    uint32_t m_lookStamp = 0;
    bool m_snapToPixels = false;  // read once a frame
    std::vector<WorldObject*> m_visibleObjects;
};
