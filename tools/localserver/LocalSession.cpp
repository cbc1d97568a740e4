/*
 * Plays the game server's side for one player: Receive sends text packets to AnswerText and other
 * packets to LocalAvatars, then AnswerUpdate, and the server loop calls Update each turn for the
 * timed respawn. m_current gates edits, doors, the wrench, signs and death; it is null from
 * Connected or quit_to_exit until Enter sets it. Every accepted name but the garden's enters the
 * one first world, and m_firstName records which name the garden's door leads back to.
 */
#include "tools/localserver/LocalSession.h"

#include <cctype>
#include <utility>

#include "tests/support/server/GameTestServer.h"
#include "tests/support/server/ServerPackets.h"
#include "tests/support/server/TestItems.h"
#include "tools/localserver/LocalDialogs.h"
#include "tools/localserver/LocalHud.h"
#include "tools/localserver/LocalItems.h"
#include "tools/localserver/LocalText.h"

const char* const kLocalWorldList =
    "default|START\nadd_floater|START|0|0.8\nadd_floater|GARDEN|0|0.6\nadd_floater|SANDBOX|0|0.6\n";

namespace
{
const uint8_t kItemDataUpdateType = 16;
const uint8_t kInventoryUpdateType = 9;
// The values of the type byte at offset 4 that AnswerUpdate acts on; update packets of any other
// type are only logged.
const uint8_t kTileEditType = 3;
const uint8_t kTileUseType = 7;
const uint8_t kObjectPickupType = 11;
// Whole client update packets: the kind, then the 56-byte record.
const size_t kUpdatePacketSize = 60;
const uint32_t kFacingLeftFlag = 0x10;
const size_t kMaxNameLength = 18;
const size_t kMaxWorldNameLength = 24;
// Entering this world also opens the shop dialog.
const char* const kDialogWorld = "DIALOG";

// Reads four bytes little-endian, so bytes 10 00 00 00 give 16; the caller keeps at + 3 inside the
// vector, which the 60-byte check in Receive does for every offset AnswerUpdate reads.
int32_t I32At(const std::vector<uint8_t>& bytes, size_t at)
{
    return static_cast<int32_t>(uint32_t(bytes[at]) | uint32_t(bytes[at + 1]) << 8 | uint32_t(bytes[at + 2]) << 16 |
                                uint32_t(bytes[at + 3]) << 24);
}

// The account password line is replaced before anything is written down.
std::string WithoutPassword(const std::string& text)
{
    // Each line, kept or replaced, is followed by the two characters backslash and n, so the whole
    // logon text becomes one log line; a trailing newline adds no empty line.
    std::string out;
    size_t start = 0;
    while (start < text.size())
    {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = text.substr(start, end - start);
        out += StartsWith(line, "krellIDPass|") ? std::string("krellIDPass|(not logged)") : line;
        out += "\\n";
        start = end + 1;
    }
    return out;
}

std::string Upper(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}
}  // namespace

LocalSession::LocalSession(const std::vector<ItemDataRecord>& items, LocalItemOffer offer, Log log)
    : m_offer(std::move(offer)), m_log(std::move(log)), m_first(LocalWorld::First(items)),
      m_garden(LocalWorld::Garden(items))
{}

void LocalSession::Connected(GameTestServer& game)
{
    m_log("client connected; sending the logon prompt");
    // A new connection starts outside any world with no avatar; the name, inventory and worlds are
    // kept.
    m_current = nullptr;
    m_avatars.Leave();
    game.SendLogonPrompt();
}

void LocalSession::Console(GameTestServer& game, const std::string& line)
{
    game.SendRemoteCall(RemoteCall("OnConsoleMessage").String(1, line));
}

void LocalSession::Receive(GameTestServer& game, const ReceivedGamePacket& packet)
{
    // Text packets never reach LocalAvatars; every other packet is offered to it first and falls
    // to AnswerUpdate only when it was not handled there.
    if (packet.kind == kServerActionText || packet.kind == kServerControlText)
    {
        AnswerText(game, packet.kind, packet.Text());
        return;
    }
    std::string note;
    if (m_avatars.HandleUpdate(game, packet, note))
        m_log(note);
    else if (packet.kind == kServerUpdatePacket && packet.bytes.size() >= kUpdatePacketSize)
        AnswerUpdate(game, packet.bytes);
    else
        m_log("packet of kind " + std::to_string(packet.kind) + ", " + std::to_string(packet.bytes.size()) + " bytes");
}

void LocalSession::AnswerText(GameTestServer& game, uint32_t kind, const std::string& text)
{
    const bool action = kind == kServerActionText;
    // The logon text carries the password, so this branch returns before the generic log line
    // below; Logon logs it only through WithoutPassword.
    if (action && text.find("requestedName|") != std::string::npos)
    {
        Logon(game, text);
        return;
    }
    if (action && text == "action|refresh_item_data\n")
    {
        m_log("sending the item data, " + std::to_string(m_offer.blob.size()) + " bytes");
        ServerUpdateRecord record;
        record.packetType = kItemDataUpdateType;
        game.SendUpdate(record, m_offer.blob);
        return;
    }
    if (action && StartsWith(text, "action|dialog_return\n"))
    {
        AnswerDialog(game, text);
        return;
    }
    if (action && (text == "action|respawn\n" || text == "action|quillid\n" || StartsWith(text, "action|setSkin\n")))
    {
        m_log("menu action: " + Printable(text));
        if (text == "action|respawn\n")
            Die(game);
        m_avatars.ChooseSkin(game, text);
        return;
    }
    m_log("text of kind " + std::to_string(kind) + ": " + Printable(text));
    // Checked before AnswerHudText, which would otherwise take /dialog as an ordinary chat line.
    if (action && text == "action|input\n|text|/dialog")
    {
        m_log("sending the shop dialog");
        game.SendRemoteCall(RemoteCall("OnDialogRequest").String(1, kLocalShopDialog));
        return;
    }
    // -1 outside a world, so the chat line reaches the console but no talk bubble is drawn.
    if (action && AnswerHudText(game, text, m_name, m_current ? kLocalAvatarNetId : -1))
        return;
    const std::string name = ValueOf(text, "action|");
    // enter_game is taken only from action text, join_request and quit_to_exit only from control
    // text; anything else has only been logged.
    if (action && name == "enter_game")
    {
        m_log("client enters the game");
        ServerUpdateRecord record;
        record.packetType = kInventoryUpdateType;
        game.SendUpdate(record, m_inventory.Block(m_avatars.GetWardrobe()));
        game.SendRemoteCall(RemoteCall("OnSetBux").Int32(1, m_inventory.GetGems()));
        game.SendRemoteCall(RemoteCall("OnRequestWorldSelectMenu").String(1, kLocalWorldList));
    }
    else if (kind == kServerControlText && name == "join_request")
    {
        m_log("client joins world " + Printable(ValueOf(text, "name|")));
        Join(game, ValueOf(text, "name|"));
    }
    else if (kind == kServerControlText && name == "quit_to_exit")
    {
        m_log("client left the world");
        m_current = nullptr;
        m_avatars.Leave();
        game.SendRemoteCall(RemoteCall("OnRequestWorldSelectMenu").String(1, kLocalWorldList));
    }
}

void LocalSession::Die(GameTestServer& game)
{
    // Refused outside a world or while already dead, so a repeated respawn does not push
    // m_respawnAt later.
    if (!m_current || !m_avatars.HasAvatar())
    {
        m_log("respawn outside a world, ignored");
        return;
    }
    if (m_avatars.IsDead())
    {
        m_log("respawn while the avatar is dead, ignored");
        return;
    }
    m_avatars.Kill(game);
    m_respawnAt = std::chrono::steady_clock::now() + kLocalRespawnDelay;
    m_log("avatar killed; it respawns in " + std::to_string(kLocalRespawnDelay.count()) + " ms");
}

// Polled every loop turn; nothing happens until the avatar is dead in the current world and
// m_respawnAt, set by Die, has passed.
void LocalSession::Update(GameTestServer& game)
{
    // Leaving the world or entering another one ends the death with the avatar.
    if (!m_current || !m_avatars.HasAvatar() || !m_avatars.IsDead() || std::chrono::steady_clock::now() < m_respawnAt)
        return;
    // Back where the world is entered: START's door is inside its locked house.
    const float x = m_current->GetStartX();
    const float y = m_current->GetStartY();
    m_avatars.Respawn(game, x, y);
    m_log("avatar respawned where the world is entered, " + std::to_string(int(x)) + ", " + std::to_string(int(y)));
}

void LocalSession::Logon(GameTestServer& game, const std::string& text)
{
    m_log("logon text: " + WithoutPassword(text));
    // Characters that are not letters or digits are dropped before the 18-character cut; a name
    // with nothing left falls back to kLocalDefaultName.
    const std::string name = LettersAndDigits(ValueOf(text, "requestedName|")).substr(0, kMaxNameLength);
    m_name = name.empty() ? kLocalDefaultName : name;
    game.SendText(kServerControlText, "action|log\nmsg|Welcome to the local server.\n");
    // Carries the hash of the blob the client fetches with refresh_item_data, and where the item
    // files are served; contentHost is empty when they are not.
    game.SendRemoteCall(RemoteCall("OnInitialLogonAccepted")
                            .Uint32(1, ItemDataWriter::Hash(m_offer.blob))
                            .String(2, m_offer.contentHost)
                            .String(3, kLocalContentPath));
}

void LocalSession::Join(GameTestServer& game, const std::string& requested)
{
    const std::string name = Upper(requested);
    // Upper comes first, so any case is accepted; the LettersAndDigits comparison then refuses a
    // name holding any other character.
    if (name.empty() || name.size() > kMaxWorldNameLength || LettersAndDigits(name) != name)
    {
        m_log("world name refused: " + Printable(requested));
        Console(game, "`4Sorry,`` world names are letters and digits, at most " + std::to_string(kMaxWorldNameLength) +
                          " of them. Try `wSTART``.");
        game.SendRemoteCall(RemoteCall("OnFailedToEnterWorld"));
        return;
    }
    if (name == kLocalGardenName)
    {
        // Entering the garden leaves m_firstName as it was, so its door still leads back to the
        // world the player came from.
        m_garden.LabelWayBack(m_firstName);
        Enter(game, m_garden, name, m_garden.GetStartX(), m_garden.GetStartY());
        return;
    }
    // Every accepted name other than the garden's enters the same m_first world, so all those
    // names show the same tiles.
    m_firstName = name;
    Enter(game, m_first, name, m_first.GetStartX(), m_first.GetStartY());
    if (name == kDialogWorld)
    {
        m_log("sending the shop dialog");
        game.SendRemoteCall(RemoteCall("OnDialogRequest").String(1, kLocalShopDialog));
    }
}

void LocalSession::Enter(GameTestServer& game, LocalWorld& world, const std::string& name, float x, float y)
{
    m_current = &world;
    m_currentName = name;
    world.Send(game, name);
    m_avatars.Spawn(game, m_name, x, y);
    // Only what this world has: the garden has no sign (until the player puts one there).
    Console(game, "Welcome to `w" + name + "``, " + m_name + "! Type `w/dialog`` in the chat to open a dialog; " +
                      (world.HasSign() ? "the wrench edits the sign, and " : "") + "the door leads to `w" +
                      (&world == &m_garden ? m_firstName : std::string(kLocalGardenName)) + "``.");
}

void LocalSession::AnswerUpdate(GameTestServer& game, const std::vector<uint8_t>& bytes)
{
    // Offsets count from the packet's start, its 4-byte kind included: type at 4, item or object
    // id at 24, tile x and y at 48 and 52.
    const uint8_t type = bytes[4];
    const int32_t item = I32At(bytes, 24);
    const int32_t tileX = I32At(bytes, 48);
    const int32_t tileY = I32At(bytes, 52);
    if (!m_current || (type != kTileEditType && type != kTileUseType && type != kObjectPickupType))
    {
        m_log("update packet of type " + std::to_string(type) + (m_current ? "" : " outside a world"));
        return;
    }
    if (type == kTileUseType)
        UseDoor(game, tileX, tileY);
    else if (type == kObjectPickupType)
    {
        // For a pick-up the field at offset 24 holds an object's id, not an item id.
        if (!m_current->PickUp(game, item, kLocalAvatarNetId, m_inventory))
            m_log("pick-up of object " + std::to_string(item) + ", which is not here");
    }
    else if (item == int32_t(TestItem::Wrench))
        UseWrench(game, tileX, tileY);
    else
    {
        const bool facingLeft = (uint32_t(I32At(bytes, 16)) & kFacingLeftFlag) != 0;
        m_current->Edit(game, tileX, tileY, item, facingLeft, kLocalAvatarNetId, m_inventory);
    }
}

void LocalSession::UseDoor(GameTestServer& game, int32_t x, int32_t y)
{
    const std::string* target = m_current->DoorTarget(x, y);
    m_log("door use at " + std::to_string(x) + ", " + std::to_string(y));
    if (!target)
    {
        // No door here after all: the player is let go again.
        game.SendRemoteCall(RemoteCall("OnSetFreezeState").Uint32(1, kLocalFreezeNone), -1, kLocalAvatarNetId);
        game.SendRemoteCall(RemoteCall("OnZoomCamera").Float(1, 10000.0f).Uint32(2, 1000));
        return;
    }
    // An empty target stands for the first world under the name it was last entered with.
    const std::string destination = target->empty() ? m_firstName : *target;
    LocalWorld& world = destination == kLocalGardenName ? m_garden : m_first;
    if (&world == &m_garden)
        m_garden.LabelWayBack(m_firstName);
    // Through a door the avatar appears at the destination's door, not its start position.
    Enter(game, world, destination, world.GetDoorX(), world.GetDoorY());
}

void LocalSession::UseWrench(GameTestServer& game, int32_t x, int32_t y)
{
    const ServerTile* tile = m_current->GetTile(x, y);
    if (!tile)
        return;
    std::string dialog;
    if (tile->kind == ServerExtraKind::Sign)
        dialog = SignDialog(x, y, tile->text);
    else if (tile->kind == ServerExtraKind::Lock)
    {
        // The player is the one user of this server; any other id is nobody the player could meet here.
        const auto name = [this](uint32_t user) {
            return user == uint32_t(kLocalAvatarNetId) ? m_name : "a player who is not on this server";
        };
        std::vector<std::string> guests;
        for (uint32_t guest : tile->access)
            guests.push_back(name(guest));
        // tile->value holds the lock owner's id; the player owns the lock only when that id is the
        // avatar's.
        dialog = LockDialog(name(tile->value), tile->value == uint32_t(kLocalAvatarNetId), guests);
    }
    else if (tile->kind == ServerExtraKind::Door)
    {
        const std::string* target = m_current->DoorTarget(x, y);
        // A missing or empty target is shown as the first world's last name, where UseDoor would
        // send the player.
        dialog = DoorDialog(target && !target->empty() ? *target : m_firstName);
    }
    // Tiles of any kind other than sign, lock and door leave the dialog empty, and nothing is
    // sent.
    if (dialog.empty())
        return;
    m_log("wrench on the tile at " + std::to_string(x) + ", " + std::to_string(y));
    game.SendRemoteCall(RemoteCall("OnDialogRequest").String(1, dialog));
}

void LocalSession::AnswerDialog(GameTestServer& game, const std::string& text)
{
    m_log("dialog reply: " + Printable(text));
    DialogReply reply;
    // Only a sign dialog's reply inside a world is acted on; other replies end after the log line
    // above.
    if (!ReadDialogReply(text, reply) || reply.name != kSignDialogName || !m_current)
        return;
    const auto field = reply.fields.find(kSignTextField);
    const std::string signText = FieldText(field == reply.fields.end() ? std::string() : field->second);
    const int32_t x = reply.Number("tilex", -1);
    const int32_t y = reply.Number("tiley", -1);
    // The text is cut to kSignTextMax first; absent tile coordinates arrive as -1, and a false
    // result is only logged.
    if (!m_current->SetSignText(game, x, y, signText.substr(0, kSignTextMax)))
        m_log("no sign at " + std::to_string(x) + ", " + std::to_string(y));
}
