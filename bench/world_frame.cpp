// A frame of the game in a world against the cheapest way GL can draw the same quads. The game runs as the
// program does (its App on the SDL backend, its game logic, fonts and images) in a 1024 x 768 window at zoom 1:
// every tile with a background and a foreground over several sheets and all three render types, 100 drops with
// boxes (20 with amounts), graphic detail 0.5 (the sky with its clouds and hills), 30 avatars with name tags and
// flags, five speech bubbles and a burst of particles (dust of harvests, sparks of burns, spirits of the dead).
// The game logic's render step (world, bubbles, effects) is timed, each frame ended by glFinish, against one
// vertex array of the quads that step handed to GL, each where and as large as the game drew it, textured and
// blended, in one draw call, in alternating rounds. Prints ms per frame of both (the fastest round of each) and
// their ratio; the goal is 1.5 or less. Also the blob read of a 256 x 256 world against memcpy of its bytes.
#include <GL/gl.h>
#include <dlfcn.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "source/App.h"
#include "source/Avatar/NetAvatar.h"
#include "source/Component/GameLogicComponent.h"
#include "source/Component/GameWorld.h"
#include "source/Server/ItemInfoManager.h"
#include "source/Server/NetObjectManager.h"
#include "source/Server/World.h"
#include "source/net/UpdatePacket.h"
#include "tests/support/server/TestItems.h"
#include "tests/support/server/WorldBlobWriter.h"
#include "vantor/audio/AudioManager.h"
#include "vantor/core/Entity.h"
#include "vantor/core/Logging.h"
#include "vantor/core/Services.h"
#include "vantor/gamepad/GamepadManager.h"
#include "vantor/media/RenderBatcher.h"
#include "vantor/media/ResourceManager.h"
#include "vantor/media/SurfaceAnim.h"
#include "vantor/platform/MainLoop.h"
#include "vantor/platform/Ortho2D.h"
#include "vantor/platform/ProgramPaths.h"
#include "vantor/platform/SdlBackend.h"

// Every quad a frame hands to GL goes through glDrawArrays: batched runs as triangles, six corners a quad, and
// immediate draws (rotated sprites, fills) as four-corner fans. This program's definition records each quad's
// screen rectangle (the bounds of its corners) on the way to the driver's, while recording is on.
struct QuadRect
{
    float left, top, right, bottom;
};
bool g_recordQuads = false;
std::vector<QuadRect> g_quadsToGL;

void RecordQuads(GLint first, GLsizei count, GLsizei corners)
{
    GLvoid* pointer = nullptr;
    GLint size = 0, type = 0, stride = 0;
    glGetPointerv(GL_VERTEX_ARRAY_POINTER, &pointer);
    glGetIntegerv(GL_VERTEX_ARRAY_SIZE, &size);
    glGetIntegerv(GL_VERTEX_ARRAY_TYPE, &type);
    glGetIntegerv(GL_VERTEX_ARRAY_STRIDE, &stride);
    if (!pointer || type != GL_FLOAT || size < 2)
        return;
    const size_t step = stride > 0 ? size_t(stride) : size_t(size) * sizeof(float);
    const uint8_t* bytes = static_cast<const uint8_t*>(pointer);
    for (GLsizei q = 0; q + corners <= count; q += corners)
    {
        QuadRect rect{1e9f, 1e9f, -1e9f, -1e9f};
        for (GLsizei c = 0; c < corners; c++)
        {
            const float* v = reinterpret_cast<const float*>(bytes + size_t(first + q + c) * step);
            rect = {std::min(rect.left, v[0]), std::min(rect.top, v[1]), std::max(rect.right, v[0]),
                    std::max(rect.bottom, v[1])};
        }
        g_quadsToGL.push_back(rect);
    }
}

extern "C" void glDrawArrays(GLenum mode, GLint first, GLsizei count)
{
    using DrawArrays = void (*)(GLenum, GLint, GLsizei);
    static const DrawArrays driver = reinterpret_cast<DrawArrays>(dlsym(RTLD_NEXT, "glDrawArrays"));
    if (g_recordQuads && mode == GL_TRIANGLES)
        RecordQuads(first, count, 6);
    else if (g_recordQuads && mode == GL_TRIANGLE_FAN && count == 4)
        RecordQuads(first, count, 4);
    driver(mode, first, count);
}

namespace
{
constexpr uint32_t kSceneWidth = 40;
constexpr uint32_t kSceneHeight = 30;
constexpr int32_t kAvatars = 30;
constexpr int32_t kBubbles = 5;

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

uint32_t BenchTick() { return 100000; }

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

// A program folder of its own: the shipped art and fonts, the item sheets as a logon leaves them in the
// download cache, and room for the log and save file. Removed again at the end.
class ProgramFolder
{
public:
    ProgramFolder()
    {
        char pattern[] = "/tmp/world_frame.XXXXXX";
        if (!mkdtemp(pattern))
            return;
        m_path = std::string(pattern) + "/";
        const std::string bin = VANTOR_BIN_DIR;
        bool linked = true;
        for (const char* folder : {"interface", "audio", "game"})
            linked = linked && symlink((bin + "/" + folder).c_str(), (m_path + folder).c_str()) == 0;
        linked = linked && mkdir((m_path + "cache").c_str(), 0755) == 0 &&
                 symlink((bin + "/../localserver_content/game").c_str(), (m_path + "cache/game").c_str()) == 0;
        if (!linked)
            m_path.clear();
    }
    ~ProgramFolder()
    {
        if (m_path.empty())
            return;
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
};

std::string SpawnText(int32_t netId, float x, float y)
{
    return "spawn|avatar\nnetID|" + std::to_string(netId) + "\nuserID|" + std::to_string(netId) +
           "\ncolrect|0|0|20|30\nposXY|" + std::to_string(int(x)) + "|" + std::to_string(int(y)) + "\nname|`wPlayer " +
           std::to_string(netId) + "``\ncountry|us\n" + (netId == 1 ? "type|local\n" : "");
}

void CallGameLogic(GameLogicComponent& logic, const std::string& function, VariantList list)
{
    (*logic.GetFunction(function))(&list);
}

void CallAvatar(NetAvatar& avatar, const std::string& function, VariantList list)
{
    (*avatar.GetComponent().GetFunction(function))(&list);
}

// The world, the avatars with their skins, what five of them say and a burst of particles, all through the
// game logic as the server's packets and calls reach it.
bool BuildScene(App& app, GameLogicComponent& logic)
{
    KrellUpdatePacket world;
    world.packetType = static_cast<uint8_t>(UpdatePacketType::WorldData);
    world.extraData = SceneBlob(kSceneWidth, kSceneHeight);
    world.extraDataLength = static_cast<uint32_t>(world.extraData.size());
    logic.HandleUpdatePacket(world);
    if (!logic.HasWorld())
        return false;
    logic.ZoomCamera(1.0f - logic.GetZoom(), true);

    std::vector<NetAvatar*> avatars;
    for (int32_t netId = 1; netId <= kAvatars; netId++)
    {
        const float x = float(60 + ((netId - 1) % 10) * 96), y = float(100 + ((netId - 1) / 10) * 220);
        CallGameLogic(logic, "OnSpawn", VariantList(Variant(SpawnText(netId, x, y))));
        NetAvatar* avatar = static_cast<NetAvatar*>(logic.GetNetObjects().Get(netId));
        if (!avatar)
            return false;
        const uint32_t skin = 0xFF | uint32_t(120 + netId * 4) << 8 | uint32_t(90 + netId * 3) << 16 | 70u << 24;
        CallAvatar(*avatar, "OnSetClothing",
                   VariantList(Variant(Vector3(0, 0, 0)), Variant(Vector3(0, 0, 0)), Variant(skin), Variant(0u)));
        avatars.push_back(avatar);
    }
    for (int32_t netId = 2; netId < 2 + kBubbles; netId++)
        CallGameLogic(logic, "OnTalkBubble",
                      VariantList(Variant(uint32_t(netId)), Variant(std::string("Hello there, nice world you have")),
                                  Variant(0u), Variant(0u)));

    // The burst: harvest dust over forty tiles, three burning avatars throwing sparks, three dead ones'
    // spirits. Poses emit over the frames that follow.
    World& tiles = logic.GetWorld()->GetWorld();
    for (int32_t i = 0; i < 40; i++)
        if (Tile* tile = tiles.GetTileMap().GetTile(2 + (i % 10) * 3, 3 + (i / 10) * 5))
            avatars[size_t(i) % avatars.size()]->Harvest(*tile);
    for (size_t i = 10; i < 13; i++)
        avatars[i]->Burn();
    for (size_t i = 20; i < 23; i++)
        CallAvatar(*avatars[i], "OnKilled", VariantList());

    // Frames of the game until the bubbles have faded in (300 ms) and the poses have thrown their particles.
    const Clock::time_point start = Clock::now();
    while (MsSince(start) < 400)
    {
        app.UpdateFrame();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// The same quads, each a 32-pixel frame of one sheet stretched over its rectangle, textured and blended, from
// one vertex array in one draw call.
class RawQuads
{
public:
    RawQuads(SurfaceAnim& sheet, const std::vector<QuadRect>& quads) : m_sheet(sheet)
    {
        for (const QuadRect& quad : quads)
        {
            const float corners[6][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 0}, {1, 1}, {0, 1}};
            for (const auto& c : corners)
                m_vertices.push_back({quad.left + c[0] * (quad.right - quad.left),
                                      quad.top + c[1] * (quad.bottom - quad.top), 0, c[0] * 0.125f, c[1] * 0.125f,
                                      {255, 255, 255, 255}});
        }
    }

    void DrawFrame()
    {
        EnterOrtho2D();
        m_sheet.Bind();
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glEnableClientState(GL_COLOR_ARRAY);
        glVertexPointer(3, GL_FLOAT, sizeof(Vertex), &m_vertices[0].x);
        glTexCoordPointer(2, GL_FLOAT, sizeof(Vertex), &m_vertices[0].u);
        glColorPointer(4, GL_UNSIGNED_BYTE, sizeof(Vertex), &m_vertices[0].color[0]);
        glClear(GL_COLOR_BUFFER_BIT);
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(m_vertices.size()));
        glFinish();
        glDisableClientState(GL_COLOR_ARRAY);
        glDisable(GL_BLEND);
    }

private:
    struct Vertex
    {
        float x, y, z, u, v;
        uint8_t color[4];
    };
    SurfaceAnim& m_sheet;
    std::vector<Vertex> m_vertices;
};

// Milliseconds per frame over a run of frames.
template <typename Frame> double FrameMs(Frame frame, int frames)
{
    const Clock::time_point start = Clock::now();
    for (int i = 0; i < frames; i++)
        frame();
    return MsSince(start) / frames;
}

// The blob read of a 256 x 256 world against memcpy of its bytes.
void MeasureBlobRead(ItemInfoManager& items)
{
    std::vector<uint8_t> big = SceneBlob(256, 256);
    std::vector<uint8_t> copy(big.size());
    const int reads = 10;
    Clock::time_point start = Clock::now();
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
}  // namespace

int main(int, char**)
{
    ProgramFolder folder;
    if (folder.Path().empty())
    {
        std::fprintf(stderr, "world_frame: no program folder\n");
        return 1;
    }
    SetProgramDirectoryOverride(folder.Path());
    // The game's debug lines still reach its log file; the figures stay readable.
    SetDebugOutputSink([](const char*) {});
    SdlBackend backend;
    InstallPlatformBackend(&backend);
    if (!StartUp("") || !RunIteration() || !GameLogicInstance())
    {
        std::fprintf(stderr, "world_frame: the game did not start\n");
        return 1;
    }
    App& app = *AppInstance();
    app.GetSaveVar("graphic_detail")->Assign(0.5f);
    app.SetGraphicDetail(0.5f);
    const std::vector<uint8_t> itemBlob = ItemDataWriter::Write(TestItemRecords());
    int status = 0;
    GameLogicComponent& logic = *GameLogicInstance();
    if (!app.GetItemInfoManager().Load(itemBlob.data(), itemBlob.size()) || !BuildScene(app, logic))
    {
        std::fprintf(stderr, "world_frame: the scene could not be built\n");
        status = 1;
    }
    else
    {
        Entity* entity = logic.GetParent();
        auto frame = [&]() {
            LeaveOrtho2D();
            glClear(GL_COLOR_BUFFER_BIT);
            VariantList at(Variant(Vector2(0, 0)));
            (*entity->GetFunction("OnRender"))(&at);
            GetSharedBatcher().Flush();
            glFinish();
        };
        // The first frames load images; then one is counted.
        for (int i = 0; i < 5; i++)
            frame();
        g_quadsToGL.clear();
        g_recordQuads = true;
        frame();
        g_recordQuads = false;
        const int32_t quads = static_cast<int32_t>(g_quadsToGL.size());
        SurfaceAnim* reference = app.GetResourceManager().GetCachedSurfaceAnim("game/tileset_1.qvtex");
        if (!reference)
        {
            std::fprintf(stderr, "world_frame: the generated sheets are missing\n");
            status = 1;
        }
        else
        {
            // Rounds of both in turn, the fastest round of each kept: on a shared machine the other loads come
            // and go, and the fastest round is the one least disturbed.
            RawQuads raw(*reference, g_quadsToGL);
            const int rounds = 8, frames = 10;
            double worldMs = 1e9, rawMs = 1e9;
            for (int round = 0; round < rounds; round++)
            {
                worldMs = std::min(worldMs, FrameMs(frame, frames));
                rawMs = std::min(rawMs, FrameMs([&raw] { raw.DrawFrame(); }, frames));
            }
            std::printf("world frame with %d avatars, %d bubbles, sky and particles: %.3f ms, raw GL with %d quads: "
                        "%.3f ms, ratio %.2f (goal 1.5 or less)\n",
                        kAvatars, kBubbles, worldMs, quads, rawMs, worldMs / rawMs);
        }
        MeasureBlobRead(app.GetItemInfoManager());
    }
    ShutDown();
    AudioManagerInstance()->Kill();
    GamepadManagerInstance()->Kill();
    backend.ShutdownVideo();
    InstallPlatformBackend(nullptr);
    return status;
}
