#include "source/net/ServerAddressReply.h"

#include "vantor/core/LineScanner.h"

namespace
{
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

ServerAddressReply ParseServerAddressReply(const std::string& body)
{
    ServerAddressReply reply;
    LineScanner scanner;
    if (body.empty() || !scanner.SetText(body))
        return reply;
    reply.server = scanner.FindValue("server", 1, "|");
    reply.port = ParsePort(scanner.FindValue("port", 1, "|"));
    reply.maint = scanner.FindValue("maint", 1, "|");
    return reply;
}
