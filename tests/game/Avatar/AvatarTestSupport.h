/*
 * Provides the doubles for avatar tests. FakeAvatarEnvironment answers every AvatarEnvironment
 * query from public fields a test sets, and appends every request (states, tile edits and uses,
 * sounds, particles, worn clothing, zooms) to public vectors a test reads afterwards.
 * AvatarFixture owns avatars built on that environment and a world from WorldFixture. Its Run
 * advances the game and system clocks together and updates every avatar once per frame, so the
 * recorded vectors grow only as frames are run.
 */
#pragma once

#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "source/Avatar/AvatarEnvironment.h"
#include "source/Avatar/NetAvatar.h"
#include "source/Server/PlayerItems.h"
#include "source/Server/WorldObjectMap.h"
#include "source/net/UpdatePacket.h"
#include "source/render/ParticleSystem.h"
#include "tests/game/Server/WorldTestSupport.h"
#include "vantor/core/MathTypes.h"

// Records what avatars ask of the game; the clocks are moved by hand.
class FakeAvatarEnvironment : public AvatarEnvironment
{
public:
    // The state is serialised by WriteUpdateRecord at send time, so tests compare wire bytes
    // rather than the packet object.
    struct SentState
    {
        std::vector<uint8_t> bytes;
        bool reliable = false;
    };
    // Shared by tile edits and tile uses; a use always records item 0 and facingLeft false.
    struct TileRequest
    {
        int32_t x, y, item;
        bool facingLeft;
    };
    struct PlayedSound
    {
        std::string file;
        Vector2 pos;
    };
    struct TileText
    {
        int32_t x, y;
        std::string text;
    };
    struct Emitted
    {
        ParticleKind kind;
        Vector2 pos;
        float rotation, param;
    };

    // Both clocks return fields that move only by hand or through AvatarFixture::Run.
    uint32_t GetSystemMs() override { return systemMs; }
    uint32_t GetGameMs() override { return gameMs; }
    void SendState(const KrellUpdatePacket& state, bool reliable) override
    {
        states.push_back({WriteUpdateRecord(state), reliable});
    }
    void SendTileEdit(int32_t x, int32_t y, int32_t item, bool facingLeft) override
    {
        tileEdits.push_back({x, y, item, facingLeft});
    }
    void SendTileUse(int32_t x, int32_t y) override { tileUses.push_back({x, y, 0, false}); }
    void ZoomCamera(float zoom, uint32_t ms) override { zooms.push_back({zoom, ms}); }
    // view is copied out even when hasView is false; only the return value says whether a camera
    // exists.
    bool GetCameraView(Rect& out) override
    {
        out = view;
        return hasView;
    }
    float GetGraphicDetail() override { return graphicDetail; }
    bool IsPauseMenuOpen() override { return pauseMenuOpen; }
    NetAvatar* GetLocalAvatar() override { return localAvatar; }
    void CollectObject(WorldObject& object) override { collected.push_back(object.objectId); }
    void PlayPositionedSound(const std::string& file, float x, float y) override
    {
        sounds.push_back({file, Vector2(x, y)});
    }
    void ShowTileText(const Tile& tile, const std::string& text) override
    {
        tileTexts.push_back({tile.x, tile.y, text});
    }
    void EmitParticle(ParticleKind kind, float x, float y, float rotation, float param) override
    {
        particles.push_back({kind, Vector2(x, y), rotation, param});
    }
    void SetWornClothing(const uint16_t* ids) override
    {
        // Copies exactly kClothingSlotCount ids, so the caller's array must hold at least that
        // many.
        worn.push_back(std::vector<uint16_t>(ids, ids + kClothingSlotCount));
    }
    int CountSounds(const std::string& file) const
    {
        int count = 0;
        for (const PlayedSound& sound : sounds)
            count += sound.file == file ? 1 : 0;
        return count;
    }

    void GetDirectionKeys(bool& l, bool& r) override
    {
        l = left;
        r = right;
    }
    // Index 0 sets the left key; any other index sets the right one.
    void SetDirectionKey(int index, bool down) override { (index == 0 ? left : right) = down; }
    AvatarRenderEnvironment* GetRenderEnvironment() override { return render; }

    bool left = false;
    bool right = false;
    // Both start at 5000, matching AvatarFixture's m_startMs, so Run's first target lines up with
    // the clock.
    uint32_t systemMs = 5000;
    uint32_t gameMs = 5000;
    std::vector<SentState> states;
    std::vector<TileRequest> tileEdits;
    std::vector<TileRequest> tileUses;
    std::vector<std::pair<float, uint32_t>> zooms;
    std::vector<PlayedSound> sounds;
    std::vector<TileText> tileTexts;
    std::vector<Emitted> particles;
    std::vector<std::vector<uint16_t>> worn;
    Rect view;
    bool hasView = false;
    float graphicDetail = 1.0f;
    bool pauseMenuOpen = false;
    NetAvatar* localAvatar = nullptr;
    std::vector<uint32_t> collected;
    // Drawing goes nowhere without one.
    AvatarRenderEnvironment* render = nullptr;
};

// A world of the test items and avatars in it on the fake environment. Frames move both clocks together.
class AvatarFixture : public WorldFixture
{
protected:
    // unique_ptr keeps each avatar's address fixed as the vector grows, so the returned reference
    // and env.localAvatar stay valid.
    NetAvatar& AddAvatar(bool local, float x, float y, float width = 20, float height = 30)
    {
        m_avatars.push_back(std::make_unique<NetAvatar>(env, &m_world, local));
        NetAvatar& avatar = *m_avatars.back();
        // Net ids are 1-based positions: the first avatar added gets 1, the second 2.
        avatar.SetNetId(static_cast<int32_t>(m_avatars.size()));
        avatar.SetSize(width, height);
        avatar.SetPos(Vector2(x, y));
        // A later local avatar replaces the earlier one as the environment's local avatar.
        if (local)
            env.localAvatar = &avatar;
        // The first update only starts the frame clock.
        avatar.Update();
        return avatar;
    }

    // Frames of 1000 / fps ms (rounded on the running total) for ms milliseconds; each updates every avatar.
    void Run(double ms, double fps = 60)
    {
        const double frameMs = 1000.0 / fps;
        // Run(17) at 60 fps is lround(17 / 16.67) = 1 frame; Run(1000) is 60.
        const int frames = static_cast<int>(std::lround(ms / frameMs));
        for (int i = 0; i < frames; i++)
        {
            m_elapsedMs += frameMs;
            // Rounding the running total keeps the sum exact: after three 60 fps frames elapsed is
            // 50.0, so the steps are 17, 17 and 16 and gameMs reaches 5050.
            const uint32_t target = m_startMs + static_cast<uint32_t>(std::lround(m_elapsedMs));
            // systemMs moves by the same step as gameMs even if a test had set it apart.
            env.systemMs += target - env.gameMs;
            env.gameMs = target;
            for (auto& avatar : m_avatars)
                avatar->Update();
        }
    }

    // Ground row: a map width x height with dirt along row floorRow.
    void LoadFloor(uint32_t width, uint32_t height, uint32_t floorRow, std::vector<ServerTile>* extra = nullptr)
    {
        std::vector<ServerTile> tiles(width * height);
        for (uint32_t x = 0; x < width; x++)
            tiles[x + floorRow * width].foreground = Id(TestItem::Dirt);
        // Extra tiles with a foreground or background overwrite the floor, including dirt; extra
        // must have width * height entries.
        if (extra)
            for (size_t i = 0; i < tiles.size(); i++)
                if ((*extra)[i].foreground != 0 || (*extra)[i].background != 0)
                    tiles[i] = (*extra)[i];
        LoadTiles(width, height, tiles);
    }

    FakeAvatarEnvironment env;
    std::vector<std::unique_ptr<NetAvatar>> m_avatars;
    uint32_t m_startMs = 5000;
    double m_elapsedMs = 0;
};
