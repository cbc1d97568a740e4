/*
 * Implements a player avatar's reactions to server calls, its actions, and the packing and
 * applying of its state records. The constructor fixes the role: a local avatar gets a controller
 * and a sender, and a remote one gets a receiver. IsLocal just tests for the missing receiver.
 * Server calls arrive as named entity functions, wired once in RegisterFunctions. Actions such as
 * Punch or Place play their effect, and for the local avatar only they also queue flag bits and a
 * tile, which BuildState packs and clears. For a remote avatar, ApplyState takes position and
 * speed from a received record, then PlayStateEvents replays the same actions from its flags.
 */
#include "source/Avatar/NetAvatar.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "source/Avatar/AvatarEnvironment.h"
#include "source/Avatar/AvatarPacketReceiver.h"
#include "source/Avatar/AvatarPacketSender.h"
#include "source/Avatar/AvatarRenderEnvironment.h"
#include "source/Avatar/NetController.h"
#include "source/Server/ItemInfo.h"
#include "source/Server/World.h"
#include "source/gui/ConsoleLoggers.h"
#include "source/net/UpdatePacket.h"
#include "source/net/RemoteCallArgs.h"
#include "vantor/core/Logging.h"
#include "vantor/core/NumberUtils.h"
#include "vantor/core/TextUtils.h"
#include "vantor/core/Variant.h"
#include "vantor/media/SurfaceAnim.h"
#include "vantor/platform/PlatformServices.h"

namespace
{
using Kind = Variant::Kind;

// Added along the unit direction away from the hitter, in m_speed's units.
const float kKnockBackSpeed = 400.0f;
// EnterDoor zooms the camera to this level over kDoorZoomMs.
const float kDoorZoom = 10.5f;
const uint32_t kDoorZoomMs = 1000;
// Below this distance between avatar and hitter, KnockBack treats the hit as having no direction.
const float kTouchEpsilon = 0.01f;

// A clothing id from the server's float, truncated and clamped to the id range (NaN gives 0).
uint16_t ClothingId(float value) { return static_cast<uint16_t>(std::clamp(TruncateToInt32(value), 0, 0xFFFF)); }
}  // namespace

NetAvatar::NetAvatar(AvatarEnvironment& environment, World* world, bool local) : NetMoving(world), m_env(environment)
{
    // The role is fixed here for the avatar's lifetime, and IsLocal depends on which pointer is
    // set.
    if (local)
    {
        m_controller = std::make_unique<NetControllerLocal>(*this);
        m_sender = std::make_unique<AvatarPacketSender>(*this);
    }
    else
    {
        m_receiver = std::make_unique<AvatarPacketReceiver>(*this);
    }
    // Runs last, because the handlers it binds capture this and may use any member.
    RegisterFunctions();
}

NetAvatar::~NetAvatar() = default;

void NetAvatar::RegisterFunctions()
{
    using Handler = void (NetAvatar::*)(VariantList*);
    // Maps each server function name to a member taking the argument list; OnKilled takes no list,
    // so it is connected on its own below.
    const std::pair<const char*, Handler> functions[] = {
        {"OnSetPos", &NetAvatar::OnSetPos},
        {"OnSetFreezeState", &NetAvatar::OnSetFreezeState},
        {"OnPlayPositioned", &NetAvatar::OnPlayPositioned},
        {"OnSetClothing", &NetAvatar::OnSetClothing},
        {"OnNameChanged", &NetAvatar::OnNameChanged},
        {"OnChangeSkin", &NetAvatar::OnChangeSkin},
        {"OnAction", &NetAvatar::OnAction},
    };
    for (const auto& function : functions)
    {
        Handler handler = function.second;
        m_component.Connect(*m_component.GetFunction(function.first),
                            [this, handler](VariantList* list) { (this->*handler)(list); });
    }
    m_component.Connect(*m_component.GetFunction("OnKilled"), [this](VariantList*) { OnKilled(); });
}

void NetAvatar::OnStatePacket(const KrellUpdatePacket& packet)
{
    // Only a remote avatar has a receiver, so a packet addressed to the local player is just
    // logged.
    if (m_receiver)
        m_receiver->OnPacket(packet);
    else
        LogToConsole("Got packet type %d sent to a local player, that's weird.", int(packet.packetType));
}

// ---- Functions the server calls ----

void NetAvatar::OnSetPos(VariantList* list)
{
    // Any other first argument kind, or a missing list, is silently ignored.
    if (!list || list->Get(0).GetKind() != Kind::Vector2)
        return;
    const Vector2 pos = list->Get(0).GetVector2();
    if (!IsSaneWorldPosition(pos.x, pos.y))
    {
        DebugLog("OnSetPos of netID %d to %g, %g, outside the world; ignoring it", m_netId, pos.x, pos.y);
        return;
    }
    m_pos = pos;
    // Speed is zeroed so the avatar does not carry its old momentum out of the new position.
    m_speed = Vector2(0, 0);
}

void NetAvatar::OnSetFreezeState(VariantList* list)
{
    const uint32_t state = ArgUint32(list, 0);
    // Compared unsigned, so any value above Dead (2), such as 3, is logged and dropped.
    if (state > static_cast<uint32_t>(FreezeState::Dead))
    {
        DebugLog("OnSetFreezeState %u for netID %d is no freeze state, ignoring it", state, m_netId);
        return;
    }
    const int32_t previous = m_freezeState;
    m_freezeState = static_cast<int32_t>(state);
    // A respawn is only the step from Dead to Normal; going from Dead to Frozen queues nothing and
    // leaves the renderer alone.
    if (m_freezeState == 0 && previous == static_cast<int32_t>(FreezeState::Dead))
    {
        AddPendingFlags(FlagBit(UpdatePacketFlag::Respawned));
        if (m_sender)
            m_sender->ForceReset();
        m_renderer.Respawn();
    }
}

void NetAvatar::OnPlayPositioned(VariantList* list)
{
    const std::string file = ArgString(list, 0);
    // Only relative names under "audio/" are played; anything else the server names is logged.
    if (!IsSafeRelativeName(file) || !StartsWithText(file, "audio/"))
    {
        DebugLog("Server named sound %s, which is no sound of ours; not playing it", file.c_str());
        return;
    }
    PlaySoundHere(file);
}

void NetAvatar::OnKilled()
{
    // A local death is reported at once (SendNow) and over the reliable channel; a remote one only
    // plays its sound and animation.
    if (IsLocal())
    {
        AddPendingFlags(FlagBit(UpdatePacketFlag::Killed) | FlagBit(UpdatePacketFlag::SendNow));
        if (m_sender)
            m_sender->ForceReliable();
    }
    PlaySoundHere("audio/male_scream.wav");
    m_renderer.Die();
}

void NetAvatar::OnSetClothing(VariantList* list)
{
    if (!list)
        return;
    // Two Vector3 arguments fill the six slots, and a missing or wrongly typed one gives zeros.
    // For example, (12.7, -3, NaN) becomes ids 12, 0 and 0.
    const Vector3 first = list->Get(0).GetKind() == Kind::Vector3 ? list->Get(0).GetVector3() : Vector3();
    const Vector3 second = list->Get(1).GetKind() == Kind::Vector3 ? list->Get(1).GetVector3() : Vector3();
    const float values[AvatarData::kClothingSlots] = {first.x, first.y, first.z, second.x, second.y, second.z};
    uint16_t ids[AvatarData::kClothingSlots];
    for (int i = 0; i < AvatarData::kClothingSlots; i++)
        ids[i] = ClothingId(values[i]);
    m_data.SetClothing(ids, m_world);
    // Argument 2 is the skin colour, and a non-zero argument 3 asks for the change sound.
    m_data.skinColor = ArgUint32(list, 2);
    if (ArgUint32(list, 3) != 0)
        PlaySoundHere("audio/change_clothes.wav");
    // Only the local player's clothing is passed on to the environment.
    if (IsLocal())
        m_env.SetWornClothing(m_data.clothing);
}

void NetAvatar::OnNameChanged(VariantList* list) { m_name = ArgString(list, 0); }

void NetAvatar::OnChangeSkin(VariantList* list) { m_data.skinColor = ArgUint32(list, 0); }

void NetAvatar::OnAction(VariantList* list)
{
    const std::string action = ArgString(list, 0);
    // Exact text only: "/dance " with a trailing space is unknown.
    if (action == "/dance")
        m_renderer.StartDance();
    else if (action == "/wave")
        m_renderer.StartWave();
    else
        DebugLog("Unknown action: %s", action.c_str());
}

// ---- Actions ----

void NetAvatar::PlaySoundHere(const std::string& file) { m_env.PlayPositionedSound(file, m_pos.x, m_pos.y); }

// Remote avatars queue nothing, so the Punch, Place and Burn that PlayStateEvents replays on them
// are never echoed back.
void NetAvatar::AddPendingFlags(uint32_t bits)
{
    if (IsLocal())
        m_pendingFlags |= bits;
}

void NetAvatar::SetPendingTile(const Tile& tile)
{
    if (!IsLocal())
        return;
    m_pendingTileX = tile.x;
    m_pendingTileY = tile.y;
}

// The miss sound plays for every punch, since a hit sound comes separately through WasHit.
void NetAvatar::Punch(Tile& tile)
{
    PlaySoundHere("audio/punch_miss.wav");
    AddPendingFlags(FlagBit(UpdatePacketFlag::Punched) | FlagBit(UpdatePacketFlag::SendNow));
    SetPendingTile(tile);
    m_renderer.StartPunch(&tile);
}

void NetAvatar::Place(Tile& tile)
{
    AddPendingFlags(FlagBit(UpdatePacketFlag::Placed) | FlagBit(UpdatePacketFlag::SendNow));
    SetPendingTile(tile);
    m_renderer.StartPlace(&tile);
}

void NetAvatar::Jump()
{
    PlaySoundHere("audio/jump.wav");
    m_renderer.StopEmote();
    // Sound and emote stop happen on every avatar, but only the local one, on the ground or within
    // ledge grace, gets upward speed; a remote jump is visual only.
    if (IsLocal() && (m_onGround || m_ledgeGrace))
    {
        m_speed.y = kJumpSpeed;
        m_onGround = false;
    }
}

void NetAvatar::Burn()
{
    PlaySoundHere("audio/burn.wav");
    AddPendingFlags(FlagBit(UpdatePacketFlag::Burned));
    m_renderer.StartHurt();
}

void NetAvatar::Harvest(Tile& tile)
{
    PlaySoundHere("audio/tree_harvest.wav");
    m_env.EmitTileDust(tile);
}

void NetAvatar::KnockBack(float x, float y)
{
    // The direction points away from (x, y). For example, with the avatar at (110, 100) and the
    // hitter at (100, 100), length is 10, the direction is (1, 0), and speed.x gains 400.
    float dx = m_pos.x - x;
    float dy = m_pos.y - y;
    const float length = std::sqrt(dx * dx + dy * dy);
    // A non-finite length, from NaN or infinite positions, leaves the speed untouched.
    if (!std::isfinite(length))
        return;
    // From (almost) the same point there is no direction: straight up.
    if (length < kTouchEpsilon)
    {
        dx = 0;
        dy = -1;
    }
    else
    {
        dx /= length;
        dy /= length;
    }
    m_speed.x += dx * kKnockBackSpeed;
    m_speed.y += dy * kKnockBackSpeed;
    AddPendingFlags(FlagBit(UpdatePacketFlag::WasHit));
    PlaySoundHere("audio/punch.wav");
}

Tile* NetAvatar::GetTileAtCenter()
{
    if (!m_world)
        return nullptr;
    // The tile under the point half the avatar's size in from m_pos.
    return m_world->GetTileMap().GetTileAtPoint(m_pos.x + m_size.x / 2, m_pos.y + m_size.y / 2);
}

float NetAvatar::DistanceTo(float x, float y) const
{
    const float dx = x - m_pos.x;
    const float dy = y - m_pos.y;
    return std::sqrt(dx * dx + dy * dy);
}

void NetAvatar::Act()
{
    // Nothing happens while the renderer refuses, while the avatar is frozen or dead, or without a
    // world.
    if (!m_renderer.CanAct() || m_freezeState != static_cast<int32_t>(FreezeState::Normal) || !m_world)
        return;
    Tile* centre = GetTileAtCenter();
    // Standing on a door enters it instead of punching.
    if (centre && centre->IsDoor())
    {
        EnterDoor(*centre);
        return;
    }
    WorldTileMap& map = m_world->GetTileMap();
    const float direction = m_facingLeft ? -1.0f : 1.0f;
    // Checks one and two tiles ahead in the facing direction. The first one holding a foreground
    // or background item wins, so the nearer tile goes first.
    Tile* near = map.GetTileAtPoint(m_pos.x + direction * kTileSize, m_pos.y);
    Tile* far = map.GetTileAtPoint(m_pos.x + direction * 2 * kTileSize, m_pos.y);
    Tile* target = nullptr;
    for (Tile* tile : {near, far})
        if (!target && tile && (tile->foreground != 0 || tile->background != 0))
            target = tile;
    // With both tiles empty, the far tile is punched anyway, or the near one when no far tile
    // exists.
    if (!target)
        target = far ? far : near;
    if (!target)
        return;
    Punch(*target);
    // The punch is shown and queued locally first, then sent to the server as an edit with the
    // fist.
    m_env.SendTileEdit(target->x, target->y, static_cast<int32_t>(SpecialItemId::Fist), m_facingLeft);
}

void NetAvatar::EnterDoor(Tile& door)
{
    // No door entry while the pause menu is open.
    if (m_env.IsPauseMenuOpen())
        return;
    m_env.ZoomCamera(kDoorZoom, kDoorZoomMs);
    // Frozen makes the controller's Update skip gravity and walking until the server sends a new
    // freeze state.
    m_freezeState = static_cast<int32_t>(FreezeState::Frozen);
    m_env.SendTileUse(door.x, door.y);
    // Released so that a held action or jump does not carry on after the door.
    if (m_controller)
        m_controller->ReleaseKeys();
}

void NetAvatar::SetFaceFromText(const std::string& text)
{
    int32_t face = 0;
    auto has = [&text](const char* part) { return text.find(part) != std::string::npos; };
    // The order decides: ">:(" is tested before ":(", which it contains, and ":)" beats
    // everything, so "hi :) :(" gives face 1.
    if (has(":)"))
        face = 1;
    else if (has(">:("))
        face = 5;
    else if (has(":("))
        face = 2;
    else if (has(":P") || has(":p"))
        face = 3;
    else if (has(":O") || has(":o"))
        face = 4;
    // Text with no smiley leaves the current face and its timer alone.
    if (face == 0)
        return;
    m_face = face;
    // The face shows for kFaceSeconds (3 s).
    m_faceTime = kFaceSeconds;
}

void NetAvatar::ShowTileText()
{
    Tile* tile = GetTileAtCenter();
    // Only tiles with extra data have text to show.
    if (!tile || !tile->extra)
        return;
    std::string text;
    if (tile->IsTree())
        text = tile->GetTreeText(*m_world, m_world->Now());
    else if (tile->IsSign())
        text = tile->extra->text;
    else if (tile->IsDoor())
    {
        // A door shows its label, or else its text, wrapped in the markers shown here; a door with
        // neither shows nothing.
        if (!tile->extra->label.empty())
            text = "`w" + tile->extra->label + "``";
        else if (!tile->extra->text.empty())
            text = "`w" + tile->extra->text + "``";
    }
    if (!text.empty())
        m_env.ShowTileText(*tile, text);
}

void NetAvatar::SetCountry(const std::string& code)
{
    // Accepts only two or three ASCII letters, lowercased, so "US" loads kFlagFolder + "us.qvtex".
    // An invalid code keeps the previous country and flag.
    bool valid = code.size() >= 2 && code.size() <= 3;
    std::string lower;
    for (char c : code)
    {
        valid = valid && ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'));
        lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    if (!valid)
    {
        DebugLog("Country code %s of netID %d is no country code, showing no flag", code.c_str(), m_netId);
        return;
    }
    m_country = lower;
    AvatarRenderEnvironment* render = m_env.GetRenderEnvironment();
    m_flagImage = render ? render->LoadImage(kFlagFolder + lower + ".qvtex") : nullptr;
    if (m_flagImage)
        m_flagImage->SetupFrameGrid(1, 1);
}

// ---- States ----

void NetAvatar::BuildState(KrellUpdatePacket& packet)
{
    packet = KrellUpdatePacket();
    packet.packetType = static_cast<uint8_t>(UpdatePacketType::AvatarState);
    packet.netId = 0;
    // Rounded to the nearest unit: 12.5 becomes 13 and 12.4 becomes 12.
    packet.x = std::floor(m_pos.x + 0.5f);
    packet.y = std::floor(m_pos.y + 0.5f);
    packet.speedX = m_speed.x;
    packet.speedY = m_speed.y;
    // The queued events go out with this record and are cleared below, so a second call sends them
    // no more. A tile of (-1, -1) means none.
    packet.flags = m_pendingFlags;
    if (m_facingLeft)
        packet.flags |= FlagBit(UpdatePacketFlag::FacingLeft);
    if (m_onGround)
        packet.flags |= FlagBit(UpdatePacketFlag::OnGround);
    packet.tileX = m_pendingTileX;
    packet.tileY = m_pendingTileY;
    m_pendingFlags = 0;
    m_pendingTileX = -1;
    m_pendingTileY = -1;
}

void NetAvatar::PlaceAt(float x, float y)
{
    m_pos = Vector2(x, y);
    // No leftover correction or movement remainder may pull the avatar away from the new spot.
    m_correction = Vector2(0, 0);
    ResetRemainder();
}

void NetAvatar::ApplyState(const KrellUpdatePacket& state)
{
    // The gap to the received position. A gap of (150, 0) snaps the avatar there, while (60, 80)
    // keeps it where it is with the correction stored.
    m_correction = Vector2(state.x - m_pos.x, state.y - m_pos.y);
    // Too far to walk: placed there, walls or not.
    if (std::fabs(m_correction.x) > kSnapDistance || std::fabs(m_correction.y) > kSnapDistance)
        PlaceAt(state.x, state.y);
    m_speed = Vector2(state.speedX, state.speedY);
    m_facingLeft = (state.flags & FlagBit(UpdatePacketFlag::FacingLeft)) != 0;
    m_onGround = (state.flags & FlagBit(UpdatePacketFlag::OnGround)) != 0;
    PlayStateEvents(state);
}

void NetAvatar::PlayStateEvents(const KrellUpdatePacket& state)
{
    const uint32_t flags = state.flags;
    if (flags & FlagBit(UpdatePacketFlag::Burned))
        Burn();
    if (flags & FlagBit(UpdatePacketFlag::Jumped))
        Jump();
    if (flags & FlagBit(UpdatePacketFlag::WasHit))
        PlaySoundHere("audio/punch.wav");
    // Looked up once for both punch and place, and may be null.
    Tile* tile = m_world ? m_world->GetTileMap().GetTile(state.tileX, state.tileY) : nullptr;
    if ((flags & FlagBit(UpdatePacketFlag::Punched)) && tile)
    {
        NetAvatar* local = m_env.GetLocalAvatar();
        // A remote punch on a tile overlapping the local player knocks that player away from the
        // puncher; the local != this check keeps an avatar from knocking itself.
        if (local && local != this && tile->Overlaps(local->GetRect()))
            local->KnockBack(m_pos.x, m_pos.y);
        // On a remote avatar this only plays sound and animation, since the flag and tile queueing
        // applies to local avatars only.
        Punch(*tile);
    }
    if (flags & FlagBit(UpdatePacketFlag::Placed))
    {
        if (tile)
            Place(*tile);
        else
            DebugLog("All, hell naw");
    }
    if (flags & FlagBit(UpdatePacketFlag::Killed))
        OnKilled();
    // Unlike OnSetFreezeState, a respawn in a record only resets the renderer.
    if (flags & FlagBit(UpdatePacketFlag::Respawned))
        m_renderer.Respawn();
    if (flags & FlagBit(UpdatePacketFlag::Collected))
        PlaySoundHere("audio/object_collect.wav");
}
