// NetAvatar's drawing: the avatar and its shadow through its renderer, the name tag with the country's flag, and
// the local player's marks on the tiles its active item can act on.

#include <cmath>
#include <vector>

#include "source/Avatar/AvatarEnvironment.h"
#include "source/Avatar/AvatarRenderEnvironment.h"
#include "source/Avatar/NetAvatar.h"
#include "source/Component/LevelTouchComponent.h"
#include "source/Server/ItemInfo.h"
#include "source/Server/TileCollision.h"
#include "source/Server/World.h"
#include "source/render/SceneDrawTarget.h"
#include "source/render/WorldCamera.h"
#include "vantor/media/SurfaceAnim.h"

namespace
{
constexpr uint32_t kWhite = 0xFFFFFFFF;
// The shadow is the avatar drawn again 4 pixels right and down, in kAvatarShadowColor.
constexpr float kShadowOffset = 4.0f;

constexpr float kNameTagRise = 10.0f;
constexpr float kNameShadowDetail = 0.2f;
// Colours here carry alpha in the low byte, as the pulse colours below show: black at alpha 0x96.
constexpr uint32_t kNameShadowColor = 0x00000096;
// The gap between flag and name, in pixels of a 1024-wide screen.
constexpr float kFlagGap = 7.0f;
constexpr float kReferenceScreenWidth = 1024.0f;

// Frames of the reach overlay, columns of its one row.
constexpr int32_t kMarkReach = 0;
constexpr int32_t kMarkPlace = 1;
constexpr int32_t kMarkUse = 2;
constexpr int32_t kMarkBackground = 3;

// An alpha of base + swing x sin over a period of the system clock.
uint32_t PulseAlpha(uint32_t nowMs, uint32_t periodMs, float base, float swing)
{
    // The clock's place in the period, 0 to under 1: period 1000 at 1250 ms gives 0.25, so base
    // 190 + swing 60 x sin(pi/2) = 250.
    const double phase = double(nowMs % periodMs) / double(periodMs);
    const double alpha = base + swing * std::sin(2.0 * 3.14159265358979 * phase);
    return uint32_t(std::lround(alpha)) & 0xFF;
}

bool IsType(const ItemInfo* item, ItemType type) { return item && item->type == static_cast<int32_t>(type); }
}  // namespace

void NetAvatar::Render()
{
    // Marks go down before the avatar so it covers the ones on tiles it stands in; the name tag
    // comes last, over both.
    if (IsLocal())
        DrawReachOverlay();
    m_renderer.Draw(0, 0, 0);
    DrawNameTag();
}

void NetAvatar::RenderShadow() { m_renderer.Draw(kShadowOffset, kShadowOffset, kAvatarShadowColor); }

void NetAvatar::DrawNameTag()
{
    AvatarRenderEnvironment* env = m_env.GetRenderEnvironment();
    const WorldCamera* camera = env ? env->GetCamera() : nullptr;
    if (!camera || m_name.empty())
        return;
    SceneDrawTarget& target = env->GetTarget();
    const float scale = env->GetNameTagScale();
    const Rect rect = GetRect();
    const Vector2 above = camera->WorldToScreen((rect.left + rect.right) / 2, rect.top - kNameTagRise);
    const Vector2 size = m_renderer.NameTagSize(target, m_name, scale);
    // The text is centred on the point above the avatar, then moved right by half its height; y
    // centres it vertically there.
    const float x = above.x - size.x / 2 + size.y / 2;
    const float y = above.y - size.y / 2;
    const int32_t topLeft = static_cast<int32_t>(Alignment::TopLeft);
    if (env->GetGraphicDetail() >= kNameShadowDetail)
        target.DrawText(m_name, x + 1, y + 1, scale, kNameShadowColor, topLeft);
    target.DrawColorCodedText(m_name, x, y, scale, kWhite, topLeft);

    // No flag without an image or with a zero frame height, which the width below divides by.
    if (!m_flagImage || !(m_flagImage->GetFrameHeight() > 0))
        return;
    const float height = size.y;
    // As tall as the text, width kept to the frame's shape: a 24 x 16 frame beside 20-high text is
    // 30 wide.
    const float width = height * m_flagImage->GetFrameWidth() / m_flagImage->GetFrameHeight();
    // The flag ends left of the name by 7 pixels scaled to the screen: 14 on a 2048-wide screen.
    const float right = x - kFlagGap * env->GetScreenSize().x / kReferenceScreenWidth;
    target.DrawFrame(m_flagImage, 0, 0, Rect(right - width, y, right, y + height), kWhite, false);
}

void NetAvatar::DrawReachOverlay()
{
    AvatarRenderEnvironment* env = m_env.GetRenderEnvironment();
    const WorldCamera* camera = env ? env->GetCamera() : nullptr;
    SurfaceAnim* overlay = env ? env->GetSheets().reachOverlay : nullptr;
    if (!camera || !overlay || !m_world)
        return;
    // With nothing selected a touch acts as the fist (or as the wrench on what only the wrench works on).
    int32_t itemId = env->GetActiveItem();
    if (itemId == 0)
        itemId = static_cast<int32_t>(SpecialItemId::Fist);
    // Ids outside 1 to 65535, negatives included, find no item and mark nothing.
    const ItemInfo* item = itemId > 0 && itemId <= 0xFFFF ? m_world->GetItem(static_cast<uint16_t>(itemId)) : nullptr;
    if (!item || IsType(item, ItemType::Clothing))
        return;
    const bool fist = IsType(item, ItemType::Fist);
    if (fist && !env->IsTouchInReach())
        return;

    WorldTileMap& map = m_world->GetTileMap();
    const Rect own = GetRect();
    std::vector<Tile*>& candidates = m_renderer.OverlayCandidates();
    std::vector<Tile*>& under = m_renderer.OverlayUnderAvatar();
    // Candidates are the tiles within kTouchReachMargin around the avatar's rectangle; under are
    // the tiles the rectangle covers. Both vectors are held by the renderer.
    GetTilesInRect(map, own.left - kTouchReachMargin, own.top - kTouchReachMargin, own.right + kTouchReachMargin,
                   own.bottom + kTouchReachMargin, candidates);
    GetTilesInRect(map, own.left, own.top, own.right, own.bottom, under);

    SceneDrawTarget& target = env->GetTarget();
    const uint32_t now = env->GetSystemMs();
    // Faint marks pulse between alpha 30 and 70 every 1.4 s, use marks between 130 and 250 every
    // second.
    const uint32_t faint = 0xFFFFFF00u | PulseAlpha(now, 1400, 50, 20);
    const uint32_t strong = 0xFFFFFF00u | PulseAlpha(now, 1000, 190, 60);
    const Vector2 zoom = camera->GetZoom();
    const Vector2 size(overlay->GetFrameWidth() * zoom.x, overlay->GetFrameHeight() * zoom.y);
    auto mark = [&](const Tile& tile, int32_t frame) {
        const Vector2 corner = tile.GetPosition();
        const Vector2 at = camera->WorldToScreen(corner.x, corner.y);
        // Each mark spans the tile from its top-left corner at the camera's zoom; only the use
        // frame is strong.
        target.DrawFrame(overlay, frame, 0, Rect(at, size), frame == kMarkUse ? strong : faint, false);
    };

    const bool wrench = IsType(item, ItemType::Wrench);
    const bool background = IsType(item, ItemType::Background);
    const bool seed = IsType(item, ItemType::Seed);
    for (Tile* tile : candidates)
    {
        if (fist)
        {
            // The fist marks only non-empty tiles it can punch and skips every other mark.
            if ((tile->foreground != 0 || tile->background != 0) && tile->IsPunchable(*m_world))
                mark(*tile, kMarkReach);
            continue;
        }
        if (wrench)
        {
            if (tile->IsWrenchable(*m_world))
                mark(*tile, kMarkUse);
            continue;
        }
        // A seed is marked only where IsSolidBelow finds solid ground under the tile.
        if (seed && !IsSolidBelow(map, *tile))
            continue;
        if (tile->foreground == 0)
        {
            // Whether the avatar stands in this tile: blocks are not marked for placing there,
            // seeds are.
            bool underAvatar = false;
            for (Tile* mine : under)
                underAvatar = underAvatar || mine == tile;
            if (background)
            {
                // A background item marks an empty tile only when it has no background yet.
                if (tile->background == 0)
                    mark(*tile, kMarkBackground);
            }
            else if (seed || !underAvatar)
            {
                mark(*tile, kMarkPlace);
            }
        }
        else if (background && tile->background == 0)
        {
            mark(*tile, kMarkBackground);
        }
        // Any item but a background also marks a wrenchable tile for use, on top of any other
        // mark.
        if (!background && tile->IsWrenchable(*m_world))
            mark(*tile, kMarkUse);
    }
}
