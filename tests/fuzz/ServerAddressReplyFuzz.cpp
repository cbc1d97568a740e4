// The server-address web service's reply body: server, port and maintenance text.
#include <cstddef>
#include <cstdint>
#include <string>

#include "source/net/ServerAddressReply.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const ServerAddressReply reply = ParseServerAddressReply(std::string(reinterpret_cast<const char*>(data), size));
    if (reply.HasUsablePort() && (reply.port < 1 || reply.port > 65535))
        __builtin_trap();
    return 0;
}
