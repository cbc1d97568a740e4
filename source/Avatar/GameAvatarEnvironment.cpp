/*
 * Connects avatars to the running game: clocks, sending update packets through the ENet client,
 * tile edits and uses through the game logic component, camera zoom and view, direction keys
 * through the arcade input, sounds, tile text, particles and worn clothing. Each call looks up its
 * singleton when made; commands do nothing when it is absent, and queries report false or null.
 */
#include "source/Avatar/GameAvatarEnvironment.h"

#include "source/App.h"
#include "source/Avatar/NetAvatar.h"
#include "source/Component/GameLogicComponent.h"
#include "source/Component/GameWorld.h"
#include "source/Component/TextManager.h"
#include "source/Server/NetObjectManager.h"
#include "source/Server/Tile.h"
#include "source/Server/World.h"
#include "source/render/ParticleSystem.h"
#include "source/Server/WorldObjectMap.h"
#include "source/gui/InputBindings.h"
#include "source/net/ENetClient.h"
#include "source/net/UpdatePacket.h"
#include "vantor/core/BaseApp.h"
#include "vantor/core/Entity.h"
#include "vantor/core/Variant.h"
#include "vantor/gui/ArcadeInputComponent.h"

// Two clocks: the system timer and the game timer.
uint32_t GameAvatarEnvironment::GetSystemMs() { return GetTickMs(TimingSystem::System); }

uint32_t GameAvatarEnvironment::GetGameMs() { return GetTickMs(TimingSystem::Game); }

void GameAvatarEnvironment::SendState(const KrellUpdatePacket& state, bool reliable)
{
    ENetClient* client = ENetClientInstance();
    // With no client the packet gets a null peer.
    SendUpdatePacket(NetMessageKind::UpdatePacket, state, nullptr, client ? client->GetPeer() : nullptr, reliable);
}

void GameAvatarEnvironment::SendTileEdit(int32_t tileX, int32_t tileY, int32_t itemId, bool facingLeft)
{
    if (GameLogicInstance())
        GameLogicInstance()->SendTileEdit(tileX, tileY, itemId, facingLeft);
}

void GameAvatarEnvironment::SendTileUse(int32_t tileX, int32_t tileY)
{
    if (GameLogicInstance())
        GameLogicInstance()->SendTileUse(tileX, tileY);
}

void GameAvatarEnvironment::ZoomCamera(float zoom, uint32_t durationMs)
{
    GameLogicComponent* logic = GameLogicInstance();
    if (!logic)
        return;
    // The zoom script function receives the zoom first, then the duration.
    VariantList arguments{Variant(zoom), Variant(durationMs)};
    (*logic->GetFunction("OnZoomCamera"))(&arguments);
}

// On false, view is left untouched.
bool GameAvatarEnvironment::GetCameraView(Rect& view)
{
    GameLogicComponent* logic = GameLogicInstance();
    if (!logic || !logic->GetWorld())
        return false;
    view = logic->GetWorld()->GetCameraView();
    return true;
}

bool GameAvatarEnvironment::IsPauseMenuOpen()
{
    Entity* root = GetRootEntity();
    // The pause menu counts as open while an entity named "PauseMenu" exists under the root.
    return root && root->FindEntityByName("PauseMenu");
}

NetAvatar* GameAvatarEnvironment::GetLocalAvatar()
{
    GameLogicComponent* logic = GameLogicInstance();
    // A negative net id means there is no local avatar.
    if (!logic || logic->GetLocalAvatarNetId() < 0)
        return nullptr;
    NetBase* object = m_objects.Get(logic->GetLocalAvatarNetId());
    // An object marked deleted gives null.
    return object && !object->IsDeleted() ? static_cast<NetAvatar*>(object) : nullptr;
}

void GameAvatarEnvironment::CollectObject(WorldObject& object)
{
    if (GameLogicInstance())
        GameLogicInstance()->CollectObject(object.objectId, object.pos.x, object.pos.y, object.collectTime);
}

void GameAvatarEnvironment::GetDirectionKeys(bool& left, bool& right)
{
    bool up = false, down = false;
    // Both are cleared first, so with no input component they read false; up and down are read and
    // discarded.
    left = right = false;
    if (ArcadeInputInstance())
        ArcadeInputInstance()->GetDirectionKeyStates(left, right, up, down);
}

void GameAvatarEnvironment::SetDirectionKey(int index, bool down)
{
    if (ArcadeInputInstance())
        ArcadeInputInstance()->SetDirectionKey(index, down, false);
}

void GameAvatarEnvironment::PlayPositionedSound(const std::string& file, float x, float y)
{
    // The logic takes the position first, then the file.
    if (GameLogicInstance())
        GameLogicInstance()->PlayPositionedSound(x, y, file);
}

void GameAvatarEnvironment::ShowTileText(const Tile& tile, const std::string& text)
{
    GameLogicComponent* logic = GameLogicInstance();
    if (!logic || !logic->GetWorld())
        return;
    // Tile text is keyed by the tile's coordinates and the map's width.
    logic->GetTextManager().SetTileText(tile.x, tile.y, logic->GetWorld()->GetWorld().GetTileMap().GetWidth(), text);
}

void GameAvatarEnvironment::EmitParticle(ParticleKind kind, float x, float y, float rotation, float param)
{
    GameLogicComponent* logic = GameLogicInstance();
    // Without a world the particle is dropped.
    if (logic && logic->GetWorld())
        logic->GetWorld()->GetParticles().Emit(kind, x, y, rotation, param);
}

void GameAvatarEnvironment::SetWornClothing(const uint16_t* ids)
{
    if (GameLogicInstance())
        GameLogicInstance()->GetPlayerItems().SetClothing(ids);
}
