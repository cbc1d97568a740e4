// The world draw against the cheapest way GL can draw the same quads: a 1024 x 768 view at zoom 1, every tile
// with a background and a foreground over several sheets and all three render types, 100 drops with boxes
// (20 with amounts), graphic detail 0.5, the sky with its clouds and hills, a burst of 150 particles and five
// speech bubbles (their text needs the app's font, which this program does not load). Prints ms per frame of both (each ended by glFinish) and their ratio;
// the goal is 1.5 or less. Also the blob read of a 256 x 256 world against memcpy of its bytes.
#include <SDL.h>
#include <GL/gl.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "source/Component/TextManager.h"
#include "source/Server/ItemInfoManager.h"
#include "source/Server/World.h"
#include "source/render/TileSheetManager.h"
#include "source/render/SceneDrawTarget.h"
#include "source/render/WorldDrawTarget.h"
#include "source/render/WorldRenderEnvironment.h"
#include "source/render/WorldRenderer.h"
#include "source/render/WorldSkyLayers.h"
#include "tests/support/server/TestItems.h"
#include "tests/support/server/WorldBlobWriter.h"
#include "vantor/media/RenderBatcher.h"
#include "vantor/media/SurfaceAnim.h"
#include "vantor/platform/Ortho2D.h"
#include "vantor/platform/ScreenScaling.h"

namespace
{
constexpr int kWidth = 1024;
constexpr int kHeight = 768;

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

uint32_t BenchTick() { return 100000; }

SurfaceAnim* LoadSheet(const std::string& name);

class BenchEnvironment : public WorldRenderEnvironment
{
public:
    BenchEnvironment() : m_sky(&LoadSheet, m_target) {}
    void InitSky(const Rect& worldRect) override { m_sky.Init(worldRect); }
    void UpdateSkyAndParticles() override { m_sky.Update(0, 1); }
    void DrawSky(const Vector2& cameraPos, float detail) override
    {
        m_sky.DrawSky(cameraPos, Vector2(kWidth, kHeight), detail);
    }
    void DrawParticles(const WorldCamera& camera) override { m_sky.DrawParticles(camera); }
    WorldSkyLayers& Sky() { return m_sky; }
    bool HasLocalAvatar() const override { return false; }
    int32_t GetLocalUserId() const override { return 0; }
    Vector2 GetLocalAvatarPos() const override { return Vector2(); }
    uint32_t GetSystemMs() const override { return 0; }
    float GetGraphicDetail() const override { return 0.5f; }
    float GetMusicVolumeSetting() const override { return 1.0f; }
    void PlayPositionedSound(const std::string&, const Vector2&) override {}
    void PlayLoopMusic(const std::string&) override {}
    void SetMusicVolume(float) override {}
    void StopMusic() override {}

private:
    BatchedSceneDrawTarget m_target;
    WorldSkyLayers m_sky;
};

std::map<std::string, std::unique_ptr<SurfaceAnim>> g_sheets;

SurfaceAnim* LoadSheet(const std::string& name)
{
    auto found = g_sheets.find(name);
    if (found != g_sheets.end())
        return found->second.get();
    const std::string paths[2] = {std::string(VANTOR_BIN_DIR) + "/" + name,
                                  std::string(VANTOR_BIN_DIR) + "/../localserver_content/" + name};
    for (const std::string& path : paths)
    {
        FILE* f = std::fopen(path.c_str(), "rb");
        if (!f)
            continue;
        std::vector<uint8_t> bytes;
        uint8_t buffer[65536];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof(buffer), f)) > 0)
            bytes.insert(bytes.end(), buffer, buffer + n);
        std::fclose(f);
        auto sheet = std::make_unique<SurfaceAnim>();
        if (!sheet->LoadFromMemory(bytes.data(), static_cast<int32_t>(bytes.size())))
            return nullptr;
        return (g_sheets[name] = std::move(sheet)).get();
    }
    return nullptr;
}

// Every visible tile with a background and a foreground over three sheets (render types 1, 2 and 3).
std::vector<uint8_t> SceneBlob(uint32_t width, uint32_t height)
{
    std::vector<ServerTile> tiles(width * height);
    const uint16_t foregrounds[3] = {static_cast<uint16_t>(TestItem::Dirt), static_cast<uint16_t>(TestItem::Rail),
                                     static_cast<uint16_t>(TestItem::Crate)};
    for (uint32_t i = 0; i < tiles.size(); i++)
    {
        uint32_t x = i % width, y = i / width;
        tiles[i].background = static_cast<uint16_t>(TestItem::Wall);
        tiles[i].foreground = foregrounds[((x / 3) + (y / 2)) % 3];
    }
    std::vector<ServerObject> objects(100);
    for (uint32_t i = 0; i < objects.size(); i++)
    {
        objects[i].itemId = static_cast<uint16_t>(i % 2 ? TestItem::Crate : TestItem::Wall);
        objects[i].x = float(40 + (i % 10) * 96);
        objects[i].y = float(40 + (i / 10) * 70);
        objects[i].amount = i < 20 ? 5 : 1;
        objects[i].id = i + 1;
    }
    return WorldBlobWriter::Write("BENCH", width, height, tiles, objects, 100);
}

// The same number of 32-pixel textured, blended quads from one vertex array in one draw call.
double RawFrameMs(SurfaceAnim* sheet, int32_t quads, int frames)
{
    struct Vertex
    {
        float x, y, z, u, v;
        uint8_t color[4];
    };
    std::vector<Vertex> vertices;
    for (int32_t q = 0; q < quads; q++)
    {
        float x = float((q * 32) % kWidth), y = float(((q * 32) / kWidth * 32) % kHeight);
        const float corners[6][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 0}, {1, 1}, {0, 1}};
        for (const auto& c : corners)
            vertices.push_back({x + c[0] * 32, y + c[1] * 32, 0, c[0] * 0.125f, c[1] * 0.125f, {255, 255, 255, 255}});
    }
    sheet->Bind();
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnableClientState(GL_COLOR_ARRAY);
    glVertexPointer(3, GL_FLOAT, sizeof(Vertex), &vertices[0].x);
    glTexCoordPointer(2, GL_FLOAT, sizeof(Vertex), &vertices[0].u);
    glColorPointer(4, GL_UNSIGNED_BYTE, sizeof(Vertex), &vertices[0].color[0]);
    auto frame = [&]() {
        glClear(GL_COLOR_BUFFER_BIT);
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices.size()));
        glFinish();
    };
    for (int i = 0; i < 5; i++)
        frame();
    Clock::time_point start = Clock::now();
    for (int i = 0; i < frames; i++)
        frame();
    double ms = MsSince(start) / frames;
    glDisableClientState(GL_COLOR_ARRAY);
    glDisable(GL_BLEND);
    return ms;
}
}  // namespace

int main(int, char**)
{
    if (SDL_Init(SDL_INIT_VIDEO) != 0)
    {
        std::fprintf(stderr, "world_frame: %s\n", SDL_GetError());
        return 1;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_Window* window = SDL_CreateWindow("world frame", 0, 0, kWidth, kHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    void* context = window ? SDL_GL_CreateContext(window) : nullptr;
    if (!context)
    {
        std::fprintf(stderr, "world_frame: %s\n", SDL_GetError());
        return 1;
    }
    SDL_GL_MakeCurrent(window, context);
    glViewport(0, 0, kWidth, kHeight);
    ResetOrtho2DState();
    SetScreenSizeAndOrientation(kWidth, kHeight, 1);
    EnterOrtho2D();

    ItemInfoManager items;
    std::vector<uint8_t> itemBlob = ItemDataWriter::Write(TestItemRecords());
    items.Load(itemBlob.data(), itemBlob.size());
    int status = 0;
    {
        World world(items, &BenchTick);
        std::vector<uint8_t> blob = SceneBlob(40, 30);
        world.Load(blob.data(), blob.size(), true);
        TileSheetManager sheets(items, &LoadSheet, nullptr);
        BatchedWorldDrawTarget target;
        BenchEnvironment environment;
        WorldRenderer renderer(world, sheets, target, environment);
        renderer.InitBackground();
        renderer.Update(kWidth, kHeight, 1, 1);
        uint32_t now = 100000;
        TextManagerSurroundings speech;
        speech.now = [&now] { return now; };
        speech.camera = [&renderer]() -> const WorldCamera* { return &renderer.GetCamera(); };
        speech.findNetObject = [](int32_t netId, Rect& box) {
            box = Rect(float(100 + netId * 180), 400, float(120 + netId * 180), 450);
            return true;
        };
        speech.loader = &LoadSheet;
        BatchedSceneDrawTarget speechTarget;
        speech.target = &speechTarget;
        TextManager bubbles(speech);
        bubbles.Init();
        for (int32_t netId = 0; netId < 5; netId++)
            bubbles.AddBubble(netId, "Hello there, nice world you have", 0, false);
        now += 1000;
        int32_t quads = 0;
        auto frame = [&]() {
            glClear(GL_COLOR_BUFFER_BIT);
            renderer.Render(0, 0);
            bubbles.Render();
            quads = static_cast<int32_t>(GetSharedBatcher().GetVertices().size() / 6);
            GetSharedBatcher().Flush();
            glFinish();
        };
        // Rotated particles are drawn at once, flushing the batcher: the quads are counted without them and the
        // burst added after. The first frame loads images, which may flush on the way.
        frame();
        frame();
        const int32_t particleCount = 150;
        for (int i = 0; i < particleCount / 3; i++)
        {
            const float x = float(100 + i * 16), y = float(200 + (i % 7) * 40);
            environment.Sky().GetParticles().Emit(ParticleKind::Dust, x, y, float(i * 7), 2);
            environment.Sky().GetParticles().Emit(ParticleKind::Spark, x, y + 20, float(i * 11), 1);
            environment.Sky().GetParticles().Emit(ParticleKind::Spirit, x, y + 40, 0, 0);
        }
        const int32_t quadsWithoutParticles = quads;
        for (int i = 0; i < 5; i++)
            frame();
        const int frames = 30;
        Clock::time_point start = Clock::now();
        for (int i = 0; i < frames; i++)
            frame();
        double worldMs = MsSince(start) / frames;
        quads = quadsWithoutParticles + particleCount;
        SurfaceAnim* reference = LoadSheet("game/tileset_1.qvtex");
        if (!reference)
        {
            std::fprintf(stderr, "world_frame: the generated sheets are missing\n");
            status = 1;
        }
        else
        {
            double rawMs = RawFrameMs(reference, quads, frames);
            std::printf("world frame: %.3f ms, raw GL with %d quads: %.3f ms, ratio %.2f (goal 1.5 or less)\n", worldMs,
                        quads, rawMs, worldMs / rawMs);
        }

        std::vector<uint8_t> big = SceneBlob(256, 256);
        std::vector<uint8_t> copy(big.size());
        const int reads = 10;
        start = Clock::now();
        for (int i = 0; i < reads; i++)
        {
            std::memcpy(copy.data(), big.data(), big.size());
            // Keep the copy from being optimised away.
            copy[i % copy.size()] ^= 1;
        }
        double copyMs = MsSince(start) / reads;
        World bigWorld(items, &BenchTick);
        start = Clock::now();
        for (int i = 0; i < reads; i++)
            bigWorld.Load(big.data(), big.size(), true);
        double loadMs = MsSince(start) / reads;
        std::printf("blob read of 256 x 256 (%zu bytes): %.3f ms, memcpy: %.4f ms, ratio %.1f\n", big.size(), loadMs,
                    copyMs, loadMs / copyMs);
    }
    g_sheets.clear();
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return status;
}
