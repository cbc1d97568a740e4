#pragma once

// Speech bubbles over the world: what players say above their avatars and the one-line texts the local avatar
// shows for the tile it stands on. A bubble keeps up to four lines, each with its own life time, follows its
// avatar, stays on screen, fades in and out and goes when its last line has expired.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "vantor/core/MathTypes.h"

class SceneDrawTarget;
class SurfaceAnim;
class WorldCamera;

struct BubbleLine
{
    std::string text;
    uint32_t startTime = 0;  // system clock ms
    uint32_t endTime = 0;
    int32_t kind = 0;  // 1: the bubble may move any distance to stay on screen
};

struct Bubble
{
    std::vector<BubbleLine> lines;  // oldest first, at most four
    int32_t talkNetId = -1;         // -1 for tile texts
    int32_t tileKey = -1;           // -1 for talk bubbles
    RectInt rect;                   // the text area on screen, placed every frame
    std::string text;
    float textScale = 1.0f;
    uint32_t firstStart = 0;
    uint32_t lastEnd = 0;
    Vector2 anchor;  // world pixels; the bubble sits above it
};

// What the bubbles need from around them; each part may be left empty.
struct TextManagerSurroundings
{
    // The system clock in ms.
    std::function<uint32_t()> now;
    // The world's camera; null while there is no world renderer, and then nothing is placed or drawn.
    std::function<const WorldCamera*()> camera;
    // The net object's collision box in world pixels; false when it does not exist.
    std::function<bool(int32_t netId, Rect& box)> findNetObject;
    std::function<SurfaceAnim*(const std::string& name)> loader;
    SceneDrawTarget* target = nullptr;
};

constexpr uint32_t kBubbleFillColor = 0x9F7D2700;
constexpr uint32_t kBubbleFrameColor = 0xFBE3A500;
constexpr size_t kMaxBubbleLines = 4;

class TextManager
{
public:
    // The game's surroundings: system clock, the game logic's camera and net objects, the app's images, GL.
    TextManager();
    explicit TextManager(TextManagerSurroundings surroundings);
    virtual ~TextManager();

    // Loads the two box images.
    void Init();
    void AddBubble(int32_t netId, const std::string& text, int32_t kind, bool replace);
    // The tile (column, row) of a map width tiles across.
    void SetTileText(int32_t column, int32_t row, int32_t mapWidth, const std::string& text);
    void Update();
    void Render();
    void Clear();

    const std::vector<Bubble>& GetBubbles() const { return m_bubbles; }

    // How long a line of this text lives: 1000 ms for a tile text, else 70 ms a character without colour
    // codes and at least 4000 ms.
    static uint32_t LineLifeMs(const std::string& text, bool tileText);

private:
    void AddLine(Bubble& bubble, const std::string& text, int32_t kind);
    void ReplaceLastLine(Bubble& bubble, const std::string& text, int32_t kind, bool tileText);
    void Rebuild(Bubble& bubble);
    uint32_t Now() const;

    TextManagerSurroundings m_surroundings;
    SurfaceAnim* m_boxImage = nullptr;
    SurfaceAnim* m_boxWhiteImage = nullptr;
    std::vector<Bubble> m_bubbles;
};
