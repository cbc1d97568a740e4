/*
 * Keeps speech bubbles for net objects and short-lived texts over tiles, lays them out on screen
 * and draws them with a fade. A bubble holds up to kMaxBubbleLines lines, each with a start and
 * end tick. AddBubble and SetTileText add or replace lines. Rebuild joins the lines into one
 * colour-coded text, measures it, places it above its anchor within the screen, and drops expired
 * lines; Update rebuilds every bubble and removes empty ones. Every outside dependency (clock,
 * camera, net object boxes, image loading, draw target) goes through TextManagerSurroundings,
 * which the default constructor fills from the game. Ticks are 32-bit and compared wrap-safely
 * with IsBefore.
 */
#include "source/Component/TextManager.h"

#include <algorithm>
#include <utility>

#include "source/App.h"
#include "source/Component/GameLogicComponent.h"
#include "source/render/SceneDrawTarget.h"
#include "source/render/WorldCamera.h"
#include "vantor/core/BaseApp.h"
#include "vantor/core/Logging.h"
#include "vantor/core/NumberUtils.h"
#include "vantor/core/TextUtils.h"
#include "vantor/gui/EntityLayout.h"
#include "vantor/media/ResourceManager.h"
#include "vantor/media/SurfaceAnim.h"
#include "vantor/platform/DrawMath.h"
#include "vantor/platform/ScreenScaling.h"

namespace
{
// A tile text lasts one second from each change. A chat line lasts 70 ms per character, at least
// four seconds.
constexpr uint32_t kTileTextLifeMs = 1000;
constexpr uint32_t kMinLineLifeMs = 4000;
constexpr uint32_t kLineMsPerChar = 70;
constexpr int32_t kFadeInMs = 300;
constexpr int32_t kFadeOutMs = 1000;
// The move limit for bubbles holding a kind 1 line, large enough for any on-screen shift.
constexpr int32_t kUnlimitedMove = 20000000;

// Wrap-safe ordering: for a = 5 and b = 0xFFFFFFF0, a - b is 21, so a counts as later. This holds
// while the two ticks are under 2^31 ms apart.
bool IsBefore(uint32_t a, uint32_t b) { return static_cast<int32_t>(a - b) < 0; }

BatchedSceneDrawTarget& GlTarget()
{
    // One draw target shared by every TextManager built with the game's surroundings.
    static BatchedSceneDrawTarget target;
    return target;
}

TextManagerSurroundings GameSurroundings()
{
    TextManagerSurroundings s;
    s.now = [] { return GetTickMs(TimingSystem::System); };
    s.camera = []() -> const WorldCamera* { return GameLogicInstance() ? GameLogicInstance()->GetWorldCamera() : nullptr; };
    // False without game logic, so the bubble keeps its previous anchor.
    s.findNetObject = [](int32_t netId, Rect& box) { return GameLogicInstance() && GameLogicInstance()->FindNetObjectBox(netId, box); };
    s.loader = [](const std::string& name) -> SurfaceAnim* {
        ResourceManager* resources = GetResourceManager();
        return resources ? resources->GetCachedSurfaceAnim(name) : nullptr;
    };
    s.target = &GlTarget();
    return s;
}

// Keeps the top 24 bits of the colour and puts the alpha in the low byte; an alpha of 0x180
// becomes 0x80.
uint32_t WithAlpha(uint32_t color, int32_t alpha) { return (color & 0xFFFFFF00u) | uint32_t(alpha & 0xFF); }

// Moves [low, high] inside [0, limit] by at most maxMove.
int64_t HoldOnScreen(int64_t low, int64_t high, int64_t limit, int64_t maxMove)
{
    // Example: low -30, high 70, limit 800 gives +30; low 780, high 880 gives -80. The left or top
    // edge is checked first, so a span wider than the limit is only pushed onto the low edge.
    if (low < 0)
        return std::min(-low, maxMove);
    if (high > limit)
        return -std::min(high - limit, maxMove);
    return 0;
}
}  // namespace

TextManager::TextManager() : TextManager(GameSurroundings()) {}

TextManager::TextManager(TextManagerSurroundings surroundings) : m_surroundings(std::move(surroundings))
{
    DebugLog("TextManager initialized.");
}

TextManager::~TextManager() = default;

void TextManager::Init()
{
    // Without a loader, no box image is loaded.
    if (!m_surroundings.loader)
        return;
    m_boxImage = m_surroundings.loader("game/gui_box.qvtex");
    m_boxWhiteImage = m_surroundings.loader("game/gui_box_white.qvtex");
    // Both box images are split into 10 x 10 pixel frames.
    for (SurfaceAnim* image : {m_boxImage, m_boxWhiteImage})
        if (image)
            image->SetupFrameGridBySize(10, 10);
}

// 0 when no clock is set.
uint32_t TextManager::Now() const { return m_surroundings.now ? m_surroundings.now() : 0; }

uint32_t TextManager::LineLifeMs(const std::string& text, bool tileText)
{
    if (tileText)
        return kTileTextLifeMs;
    // Counts characters after RemoveColorCodes. Example: 100 characters give 7000 ms, while 20
    // give 1400, which is raised to 4000. The cap keeps end times within IsBefore's range.
    const uint64_t life = uint64_t(RemoveColorCodes(text).size()) * kLineMsPerChar;
    return life < kMinLineLifeMs ? kMinLineLifeMs : uint32_t(std::min<uint64_t>(life, 0x7FFFFFFF));
}

void TextManager::AddLine(Bubble& bubble, const std::string& text, int32_t kind)
{
    // A full bubble drops its oldest line.
    if (bubble.lines.size() >= kMaxBubbleLines)
        bubble.lines.erase(bubble.lines.begin());
    const uint32_t now = Now();
    bubble.lines.push_back({text, now, now + LineLifeMs(text, false), kind});
}

void TextManager::ReplaceLastLine(Bubble& bubble, const std::string& text, int32_t kind, bool tileText)
{
    // An empty bubble gets a new line instead. AddLine uses the chat life, so a tile text's end is
    // set back to one second.
    if (bubble.lines.empty())
    {
        AddLine(bubble, text, kind);
        if (tileText)
            bubble.lines.back().endTime = bubble.lines.back().startTime + kTileTextLifeMs;
        return;
    }
    const uint32_t now = Now();
    BubbleLine& line = bubble.lines.back();
    line.text = text;
    // A line still showing keeps its start, so its fade-in does not restart; an expired line
    // starts again now. The end always moves to now plus the new life.
    if (IsBefore(line.endTime, now))
        line.startTime = now;
    line.endTime = now + LineLifeMs(text, tileText);
}

void TextManager::AddBubble(int32_t netId, const std::string& text, int32_t kind, bool replace)
{
    auto found = std::find_if(m_bubbles.begin(), m_bubbles.end(),
                              [netId](const Bubble& bubble) { return bubble.talkNetId == netId; });
    const bool existed = found != m_bubbles.end();
    Bubble bubble;
    if (existed)
    {
        // A bubble for the same net id is taken out and re-appended.
        bubble = std::move(*found);
        m_bubbles.erase(found);
    }
    if (replace)
        ReplaceLastLine(bubble, text, kind, false);
    else
        AddLine(bubble, text, kind);
    bubble.talkNetId = netId;
    // An existing bubble moves to the end of the list, so it draws on top; a new one is appended anyway.
    m_bubbles.push_back(std::move(bubble));
    // Laid out at once, which also drops its expired lines. SetTileText does not do this, so a
    // tile text waits for Update.
    Rebuild(m_bubbles.back());
}

void TextManager::SetTileText(int32_t column, int32_t row, int32_t mapWidth, const std::string& text)
{
    // Example: column 3, row 2 on a 100-wide map gives key 203 and an anchor of (112, 64), the top
    // centre of a 32 px tile.
    const int32_t key = row * mapWidth + column;
    auto found = std::find_if(m_bubbles.begin(), m_bubbles.end(),
                              [key](const Bubble& bubble) { return bubble.tileKey == key; });
    if (found == m_bubbles.end())
    {
        m_bubbles.emplace_back();
        found = m_bubbles.end() - 1;
    }
    ReplaceLastLine(*found, text, 0, true);
    found->tileKey = key;
    found->anchor = Vector2(float(column * 32 + 16), float(row * 32));
}

void TextManager::Rebuild(Bubble& bubble)
{
    bubble.text.clear();
    bool moveAnyDistance = false;
    for (size_t i = 0; i < bubble.lines.size(); i++)
    {
        const BubbleLine& line = bubble.lines[i];
        // Lines alternate between `w and `7, each closed with `` and a newline.
        bubble.text += (i % 2 == 0 ? "`w" : "`7") + line.text + "``\n";
        // firstStart and lastEnd span every line, including lines this same call removes at the
        // end.
        if (i == 0 || IsBefore(line.startTime, bubble.firstStart))
            bubble.firstStart = line.startTime;
        if (i == 0 || IsBefore(bubble.lastEnd, line.endTime))
            bubble.lastEnd = line.endTime;
        // Any kind 1 line lets the bubble move any distance to stay on screen; otherwise it moves
        // at most its own width or height.
        moveAnyDistance = moveAnyDistance || line.kind == 1;
    }

    const WorldCamera* camera = m_surroundings.camera ? m_surroundings.camera() : nullptr;
    if (camera && m_surroundings.target)
    {
        bubble.textScale = FitFontScaleToScreenLines(0, 1.0f, 20.6f);
        const Vector2 size = m_surroundings.target->MeasureWrappedText(bubble.text, MapXFrom1024(800),
                                                                       MapYFrom768(400), bubble.textScale);
        bubble.rect = RectInt(-1, -1, SaturateToInt32(int64_t(TruncateToInt32(size.x)) + 1),
                              SaturateToInt32(int64_t(TruncateToInt32(size.y)) + 1));

        Rect box;
        // A net object's bubble follows the object's box, anchored at its top centre.
        if (bubble.talkNetId != -1 && m_surroundings.findNetObject &&
            m_surroundings.findNetObject(bubble.talkNetId, box))
            bubble.anchor = Vector2(box.left + (box.right - box.left) / 2, box.top);

        // Pixels of a point anywhere in the world: converted saturating, moved in 64 bits, stored saturated.
        const Vector2 at = camera->WorldToScreen(bubble.anchor.x, bubble.anchor.y);
        const int64_t width = bubble.rect.Width();
        const int64_t height = bubble.rect.Height();
        const int64_t dx = TruncateToInt32(at.x) - width / 2;
        // The bubble sits centred above the anchor, MapYFrom768(43) + 15 pixels higher.
        const int64_t dy = TruncateToInt32(at.y) - height - TruncateToInt32(MapYFrom768(43)) - 15;
        int64_t left = bubble.rect.left + dx;
        int64_t top = bubble.rect.top + dy;

        const Rect screen = camera->GetScreenRect();
        const int64_t limitX = moveAnyDistance ? kUnlimitedMove : width;
        const int64_t limitY = moveAnyDistance ? kUnlimitedMove : height;
        left += HoldOnScreen(left, left + width, TruncateToInt32(screen.right - screen.left), limitX);
        top += HoldOnScreen(top, top + height, TruncateToInt32(screen.bottom - screen.top), limitY);
        bubble.rect = RectInt(SaturateToInt32(left), SaturateToInt32(top), SaturateToInt32(left + width),
                              SaturateToInt32(top + height));
    }

    const uint32_t now = Now();
    // Expired lines go after layout; a bubble left empty is removed by Update, not here.
    while (!bubble.lines.empty() && IsBefore(bubble.lines.front().endTime, now))
        bubble.lines.erase(bubble.lines.begin());
}

void TextManager::Update()
{
    for (Bubble& bubble : m_bubbles)
        Rebuild(bubble);
    m_bubbles.erase(std::remove_if(m_bubbles.begin(), m_bubbles.end(),
                                   [](const Bubble& bubble) { return bubble.lines.empty(); }),
                    m_bubbles.end());
}

void TextManager::Render()
{
    SceneDrawTarget* target = m_surroundings.target;
    // Nothing is drawn without a target or a camera.
    if (m_bubbles.empty() || !target || !m_surroundings.camera || !m_surroundings.camera())
        return;
    const uint32_t now = Now();
    for (const Bubble& bubble : m_bubbles)
    {
        // Fades over the whole span from the first line's start to the last line's end. Bubbles
        // below 0.1 are skipped.
        const float fade = FadeInOutRamp(int32_t(now - bubble.firstStart), int32_t(bubble.lastEnd - bubble.firstStart),
                                         kFadeInMs, kFadeOutMs);
        if (fade < 0.1f)
            continue;
        const int32_t alpha = TruncateToInt32(255 * fade);
        // The frame pads the text by 10 px, and by 13 px at the bottom.
        const RectInt box(bubble.rect.left - 10, bubble.rect.top - 10, bubble.rect.right + 10,
                          bubble.rect.bottom + 13);
        target->DrawFramedBox(box, WithAlpha(kBubbleFillColor, alpha), WithAlpha(kBubbleFrameColor, alpha),
                              m_boxWhiteImage);
        target->DrawWrappedText(bubble.text, bubble.rect, bubble.textScale, WithAlpha(0xFFFFFFFF, alpha));
    }
}

// Drops every bubble, tile texts included.
void TextManager::Clear() { m_bubbles.clear(); }
