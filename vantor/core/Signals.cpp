#include "vantor/core/Signals.h"

#include <algorithm>

void SignalReceiver::DisconnectAllSignals()
{
    // Swap first: a disconnected handler's destruction must not see a half-cleared list.
    std::vector<SignalConnection> connections;
    connections.swap(m_connections);
    for (SignalConnection& c : connections)
        c.disconnect();
}

SignalConnection SignalReceiver::Keep(const SignalConnection& connection)
{
    // Drop dead connections now and then so a receiver that reconnects often does not grow without bound.
    if (m_connections.size() >= 32 && m_connections.size() == m_connections.capacity())
    {
        m_connections.erase(std::remove_if(m_connections.begin(), m_connections.end(),
                                           [](const SignalConnection& c) { return !c.connected(); }),
                            m_connections.end());
    }
    m_connections.push_back(connection);
    return connection;
}
