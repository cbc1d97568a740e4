#include "source/net/ServerAddressReply.h"

#include <utility>

#include "vantor/core/Logging.h"

namespace
{
// The keys in the order the reader looks for them.
enum Key : size_t
{
    kServer,
    kPort,
    kMaint
};

// Leading decimal digits; anything else (a sign, a letter, nothing) gives 0. Stops counting once the value
// can no longer be a port, so long digit runs cannot overflow.
int32_t ParsePort(const std::string& text)
{
    int32_t value = 0;
    for (char c : text)
    {
        if (c < '0' || c > '9')
            break;
        value = value * 10 + (c - '0');
        if (value > 65535)
            return ServerAddressReply::kPortOutOfRange;
    }
    return value;
}
}  // namespace

ServerAddressReplyReader::ServerAddressReplyReader(std::string body) : m_scanner(std::move(body))
{
    // The longest value the reply can use: longer ones are cut as they are read, never copied whole.
    m_scanner.StartSearch({"server", "port", "maint"}, 1, "|", ServerAddressReply::kMostMaintBytes);
}

bool ServerAddressReplyReader::Read(size_t budget)
{
    if (!m_scanner.Search(budget))
        return false;
    const std::string& server = m_scanner.Value(kServer);
    if (m_scanner.WasCut(kServer) || server.size() > ServerAddressReply::kMostServerBytes)
        DebugLog("Ignoring a server address of more than %zu bytes", ServerAddressReply::kMostServerBytes);
    else
        m_reply.server = server;
    // A port is read from its leading digits, which a cut value keeps.
    m_reply.port = ParsePort(m_scanner.Value(kPort));
    m_reply.maint = m_scanner.Value(kMaint);
    return true;
}

ServerAddressReply ParseServerAddressReply(const std::string& body)
{
    ServerAddressReplyReader reader(body);
    reader.Read(LineReader::kWholeText);
    return reader.TakeReply();
}
