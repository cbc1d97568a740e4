#pragma once

#include <string>
#include <vector>

#include "source/Avatar/AvatarRenderEnvironment.h"
#include "source/render/WorldCamera.h"
#include "tests/game/Avatar/AvatarTestSupport.h"
#include "tests/game/render/SceneRecorder.h"
#include "tests/support/LogCapture.h"
#include "vantor/core/Variant.h"

// Avatars drawn into a record: the avatar images at their art's sizes, a camera at zoom 1 over a 40 x 20 map
// (screen point = world point), a hand-set clock, detail, active item and reach hint.
class RecordingAvatarRender : public AvatarRenderEnvironment
{
public:
    RecordingAvatarRender()
    {
        shelf.Add(kAvatarBodySheet, 128, 32);
        for (const char* sheet : {kAvatarHairSheet, kAvatarShirtSheet, kAvatarPantsSheet, kAvatarFaceSheet,
                                  kAvatarFaceItemSheet, kAvatarFeetSheet, kAvatarHandItemSheet})
            shelf.Add(sheet, 256, 256);
        shelf.Add(kAvatarArmImage, 8, 24);
        shelf.Add(kAvatarPunchArmImage, 8, 48);
        shelf.Add(kAvatarExtraLegSheet, 16, 4);
        shelf.Add(kReachOverlaySheet, 128, 32);
        shelf.Add("interface/flags/us.qvtex", 30, 20);
        camera.Update(1280, 640, 1, 1, 40, 20, nullptr);
    }

    const WorldCamera* GetCamera() override { return hasCamera ? &camera : nullptr; }
    SceneDrawTarget& GetTarget() override { return scene; }
    SurfaceAnim* LoadImage(const std::string& name) override { return shelf.Load(name); }
    uint32_t GetSystemMs() override { return systemMs; }
    float GetGraphicDetail() override { return detail; }
    Vector2 GetScreenSize() override { return Vector2(1024, 768); }
    float GetNameTagScale() override { return 0.5f; }
    int32_t GetActiveItem() override { return activeItem; }
    bool IsTouchInReach() override { return inReach; }

    ImageShelf shelf;
    SceneRecorder scene;
    WorldCamera camera;
    bool hasCamera = true;
    uint32_t systemMs = 0;
    float detail = 1.0f;
    int32_t activeItem = 0;
    bool inReach = false;
};

// Clothing of the test item table: ids and their sheet frames (texture x + texture y x 8).
enum class TestClothing : uint16_t
{
    Hat = 50,        // hair slot, frame 1
    Shirt = 51,      // frame 2
    Pants = 52,      // frame 3
    Boots = 53,      // feet, frame 10
    DeepBoots = 54,  // feet, frame 32: rows past the sheet
    Glasses = 55,    // face item, frame 4
    Sword = 56,      // hand item, frame 5
};

// A world of the test items plus clothing, 40 x 20 tiles with a dirt floor on row 15, drawn into a record.
class AvatarRenderFixture : public AvatarFixture
{
protected:
    void SetUp() override
    {
        AvatarFixture::SetUp();
        std::vector<ItemDataRecord> items = TestItemRecords();
        auto wear = [&](TestClothing id, uint8_t slot, uint8_t x, uint8_t y) {
            ItemDataRecord& item = items[static_cast<uint16_t>(id)];
            item.type = 14;
            item.clothingSlot = slot;
            item.collisionType = 0;
            item.textureX = x;
            item.textureY = y;
        };
        wear(TestClothing::Hat, 0, 1, 0);
        wear(TestClothing::Shirt, 1, 2, 0);
        wear(TestClothing::Pants, 2, 3, 0);
        wear(TestClothing::Boots, 3, 2, 1);
        wear(TestClothing::DeepBoots, 3, 0, 4);
        wear(TestClothing::Glasses, 4, 4, 0);
        wear(TestClothing::Sword, 5, 5, 0);
        std::vector<uint8_t> blob = ItemDataWriter::Write(items);
        ASSERT_TRUE(m_items.Load(blob.data(), blob.size()));
        env.render = &render;
    }

    void Call(NetAvatar& avatar, const std::string& name, VariantList arguments)
    {
        (*avatar.GetComponent().GetFunction(name))(&arguments);
    }

    // The six clothing ids (hair, shirt, pants, feet, face item, hand item) and the skin colour.
    void Dress(NetAvatar& avatar, const std::vector<uint16_t>& ids, uint32_t skin)
    {
        std::vector<float> f(6, 0.0f);
        for (size_t i = 0; i < ids.size() && i < 6; i++)
            f[i] = ids[i];
        Call(avatar, "OnSetClothing",
             VariantList(Variant(Vector3(f[0], f[1], f[2])), Variant(Vector3(f[3], f[4], f[5])), Variant(skin),
                         Variant(uint32_t(0))));
    }

    // The record of one frame's drawing of the avatar.
    std::vector<SceneCall> Drawn(NetAvatar& avatar, bool shadow = false)
    {
        render.scene.m_calls.clear();
        if (shadow)
            avatar.RenderShadow();
        else
            avatar.Render();
        return render.scene.m_calls;
    }

    static std::vector<SceneCall> Of(const std::vector<SceneCall>& calls, const std::string& image)
    {
        std::vector<SceneCall> found;
        for (const SceneCall& call : calls)
            if (call.image == image)
                found.push_back(call);
        return found;
    }

    RecordingAvatarRender render;
    LogCapture log;
};
