/*
 * Drives one ENet host and peer through Connecting, Connected and Quitting, with TimedOut and
 * Disconnected as dead ends until the next Connect. Each Update acts on the quit and connect
 * deadlines, services the host without taking events, and moves events into m_held up to the
 * host's waiting-data limit. It then hands the oldest on to HandleEvent, which routes packets by
 * kind to the logon reply, the listener or onSignalText.
 */
#include "source/net/ENetClient.h"

#include "source/gui/ConsoleLoggers.h"
#include "source/net/ConnectionListener.h"
#include "source/net/CountingCompressor.h"
#include "source/net/DeviceHashes.h"
#include "source/net/LogonText.h"
#include "source/net/NetMessage.h"
#include "source/net/UpdatePacket.h"
#include "vantor/core/BaseApp.h"
#include "vantor/core/Logging.h"
#include "vantor/core/TextUtils.h"
#include "vantor/core/Variant.h"
#include "vantor/platform/PlatformState.h"

namespace
{
const size_t kPeerCount = 1;
const size_t kChannelCount = 2;

uint32_t Now() { return GetTickMs(TimingSystem::System); }

// True once the deadline lies before now (wrapping ticks).
bool IsPast(uint32_t deadline, uint32_t now) { return static_cast<int32_t>(now - deadline) > 0; }
}  // namespace

ENetClient::ENetClient() = default;

ENetClient::~ENetClient()
{
    // Disconnect runs first so a connected server gets its quit text, and the flush sends it now
    // because nothing services the host afterwards.
    Disconnect();
    if (m_host && m_peer && m_peer->state == ENET_PEER_STATE_CONNECTED)
        enet_host_flush(m_host);
    DestroyHost();
    if (m_enetStarted)
        enet_deinitialize();
}

bool ENetClient::InitENet()
{
    if (m_enetStarted)
        return true;
    if (enet_initialize() != 0)
    {
        LogToConsole("An error occurred while initializing ENet.");
        return false;
    }
    m_enetStarted = true;
    return true;
}

void ENetClient::DestroyHost()
{
    // Held packets are freed while the host still exists; the peer lived inside the host.
    DropHeldEvents();
    if (m_host)
        enet_host_destroy(m_host);
    m_host = nullptr;
    // The peer belonged to the host.
    m_peer = nullptr;
    connected = false;
}

bool ENetClient::Connect(const std::string& server, uint32_t port)
{
    // A port ENet would truncate, or an address it would leave at 0.0.0.0, is refused before anything changes.
    if (port < 1 || port > 65535)
    {
        DebugLog("Refusing to connect to port %u", port);
        return false;
    }
    ENetAddress address{};
    // A name holding a 0 byte would be taken only up to it.
    if (server.empty() || server.find('\0') != std::string::npos ||
        enet_address_set_host(&address, server.c_str()) != 0)
    {
        DebugLog("Refusing to connect to server \"%s\": the address cannot be resolved", server.c_str());
        return false;
    }
    address.port = static_cast<enet_uint16>(port);

    // The quit deadline is cleared along with the old host, else a quit still pending from an
    // earlier Disconnect would destroy the new host.
    connected = false;
    m_server = server;
    m_port = port;
    DestroyHost();
    m_quitDeadline = 0;

    m_host = enet_host_create(nullptr, kPeerCount, kChannelCount, 0, 0);
    if (!m_host)
    {
        DebugLog("An error occurred while trying to create an ENet client host.");
        return false;
    }
    m_host->checksum = enet_crc32;
    InstallCountingCompressor(m_host);
    m_address = address;

    m_peer = enet_host_connect(m_host, &m_address, kChannelCount, 0);
    if (!m_peer)
    {
        DebugLog("No available peers for initiating an ENet connection.");
        return false;
    }
    // The flush sends the connect request at once instead of on the next Update; the deadline is
    // checked with IsPast, so 4294965000 + 5000, which wraps to 2704, still works.
    enet_host_flush(m_host);
    m_connectDeadline = Now() + kConnectTimeoutMs;
    m_state = ENetClientState::Connecting;
    return true;
}

void ENetClient::Disconnect()
{
    m_connectDeadline = 0;
    if (m_host)
    {
        connected = false;
        if (m_peer && m_state == ENetClientState::Connecting)
        {
            // The server has not answered yet: there is no logon to leave, and the answer must not make this
            // client connected now. The host goes with the quit deadline.
            DebugLog("Dropping the connection to %s:%u before its handshake finished", m_server.c_str(), m_port);
            enet_peer_disconnect_now(m_peer, 0);
            m_peer = nullptr;
            DropHeldEvents();
        }
        else if (m_peer)
        {
            SendTextPacket(NetMessageKind::ControlText, "action|quit", m_peer);
        }
        // Update destroys the host once this deadline passes; until then the state stays Quitting,
        // so received packets are discarded.
        m_quitDeadline = Now() + kQuitDelayMs;
    }
    m_state = ENetClientState::Quitting;
}

void ENetClient::DropConnectionNow()
{
    DropHeldEvents();
    if (m_peer)
        enet_peer_disconnect_now(m_peer, 0);
    m_peer = nullptr;
    m_connectDeadline = 0;
    connected = false;
    // No quit deadline is set here, so the host stays until Connect or the destructor.
    m_state = ENetClientState::Disconnected;
}

void ENetClient::Update()
{
    if (!m_host)
        return;
    const uint32_t now = Now();

    // Checked before the connect deadline; it ends this Update with no host.
    if (m_quitDeadline != 0 && IsPast(m_quitDeadline, now))
    {
        if (m_peer)
            enet_peer_disconnect_now(m_peer, 0);
        DestroyHost();
        m_quitDeadline = 0;
        m_state = ENetClientState::Idle;
        return;
    }

    // Example: a connect started at tick 1000 times out on the first Update after 6000; the peer
    // is reset without telling the server, and the TimedOut state stops further servicing until
    // the next Connect.
    if (m_connectDeadline != 0 && IsPast(m_connectDeadline, now))
    {
        ReportError("Connection timed out");
        LogToConsole("Error connecting.  Timed out?  Server might be down.  Trying again in `w%d`` seconds.",
                     int(kReconnectAfterTimeoutMs / 1000));
        m_state = ENetClientState::TimedOut;
        m_connectDeadline = 0;
        if (m_peer)
            enet_peer_reset(m_peer);
        DropHeldEvents();
        connected = false;
        if (m_listener)
            m_listener->OnConnectTimedOut(kReconnectAfterTimeoutMs);
    }

    if (m_state == ENetClientState::Idle || m_state == ENetClientState::Disconnected ||
        m_state == ENetClientState::TimedOut)
        return;

    // One round of the connection's own work, taking no event: what it brings waits in the host. Asked for an
    // event, the host would hand back a waiting one first and leave the socket alone, so a backlog would stop the
    // acknowledgements and the server would drop the connection.
    enet_host_service(m_host, nullptr, 0);
    TakeHostEvents();
    // With 300 events held, three Updates hand on 128, 128 and 44.
    for (size_t handled = 0; handled < kMostEventsPerUpdate && !m_held.empty(); handled++)
    {
        // The event is copied and popped before handling, so a handler that drops the held events
        // cannot destroy this packet a second time.
        const ENetEvent event = m_held.front();
        m_held.pop_front();
        // The bytes are taken off before HandleEvent, which destroys the packet.
        if (event.type == ENET_EVENT_TYPE_RECEIVE)
            m_heldBytes -= event.packet->dataLength;
        // A handler may connect anew or drop the connection: the held events go with the old one.
        HandleEvent(event);
    }
}

void ENetClient::TakeHostEvents()
{
    ENetEvent event;
    // Stops once the held bytes reach the host's maximumWaitingData, leaving the rest in the host
    // for a later Update; connect and disconnect events add no bytes.
    while (m_heldBytes < m_host->maximumWaitingData && enet_host_check_events(m_host, &event) > 0)
    {
        if (event.type == ENET_EVENT_TYPE_RECEIVE)
            m_heldBytes += event.packet->dataLength;
        m_held.push_back(event);
    }
}

void ENetClient::DropHeldEvents()
{
    for (const ENetEvent& event : m_held)
    {
        if (event.type == ENET_EVENT_TYPE_RECEIVE)
            enet_packet_destroy(event.packet);
    }
    m_held.clear();
    m_heldBytes = 0;
}

void ENetClient::HandleEvent(const ENetEvent& event)
{
    switch (event.type)
    {
    case ENET_EVENT_TYPE_CONNECT:
        DebugLog("Connection succeeded.");
        m_state = ENetClientState::Connected;
        // Clearing the deadline keeps a later Update from reporting a time-out for a connection
        // that came up.
        m_connectDeadline = 0;
        connected = true;
        break;
    case ENET_EVENT_TYPE_DISCONNECT:
        // A disconnect during the handshake is not a loss: only a connection that was up sets
        // reconnecting, which the next logon text carries, and asks the listener to retry.
        if (connected)
        {
            LogToConsole("Disconnected?! Will attempt to reconnect...");
            connected = false;
            reconnecting = true;
            if (m_listener)
                m_listener->OnConnectionLost(kReconnectAfterLossMs);
        }
        m_state = ENetClientState::Disconnected;
        break;
    case ENET_EVENT_TYPE_RECEIVE:
        // Packets arriving after the goodbye are dropped unread; every received packet is
        // destroyed here, handled or not.
        if (m_state != ENetClientState::Quitting)
            HandlePacket(event);
        enet_packet_destroy(event.packet);
        break;
    default:
        break;
    }
}

void ENetClient::HandlePacket(const ENetEvent& event)
{
    const uint32_t kind = GetMessageKind(event.packet);
    switch (static_cast<NetMessageKind>(kind))
    {
    case NetMessageKind::LogonPrompt:
        LogToConsole("Logging on...");
        // The logon text goes to the peer the prompt came from, and each one sent is counted.
        SendTextPacket(NetMessageKind::ActionText, MakeLogonText(), event.peer);
        m_logonsSent++;
        break;
    case NetMessageKind::ControlText:
        if (m_listener)
            m_listener->OnControlText(GetTextMessage(event.packet));
        break;
    case NetMessageKind::UpdatePacket:
    {
        KrellUpdatePacket record;
        // A packet that fails to read is only logged, and the listener never sees it.
        if (!GetUpdatePacket(event.packet->data, event.packet->dataLength, record))
            DebugLog("Got bad krell packet");
        else if (m_listener)
            m_listener->OnUpdatePacket(record);
        break;
    }
    case NetMessageKind::SignalText:
    {
        VariantList list(Variant(static_cast<uint32_t>(NetMessageKind::SignalText)),
                         Variant(GetTextMessage(event.packet)));
        onSignalText(&list);
        break;
    }
    default:
        DebugLog("Got unknown packet type: %d", static_cast<int>(kind));
        break;
    }
}

uint32_t ENetClient::VolumeHash() const
{
    return ComputeVolumeHash(m_listener ? m_listener->GetDeviceIdOverride() : 0);
}

uint32_t ENetClient::AdapterHash() const
{
    // The adapter list is freed after hashing; a null list hashes to 0.
    AdapterRecord** list = ListIPv4Adapters();
    const uint32_t hash = ComputeAdapterHash(list);
    FreeAdapterList(list);
    return hash;
}

std::string ENetClient::MakeLogonText() const
{
    LogonDetails details;
    // The listener's part is filled first, then the device fields are set over it; the adapter
    // hash is set only on Windows and iPhone.
    if (m_listener)
        m_listener->FillLogonDetails(details);
    details.volumeHash = VolumeHash();
    details.platformId = GetActivePlatformId();
    if (details.platformId == PlatformId::Windows || details.platformId == PlatformId::IPhone)
        details.adapterHash = AdapterHash();
    details.deviceVersion = GetDeviceVersionNumber();
    details.country = GetCountryCode();
    details.reconnecting = reconnecting;
    return BuildLogonText(details);
}
