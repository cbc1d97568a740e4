// The server-address web service's reply body: server, port and maintenance text, read at once and read a slice
// at a time (slices of 1 to 64 bytes, from the first byte), which must agree.
#include <cstddef>
#include <cstdint>
#include <string>

#include "source/net/ServerAddressReply.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string body(reinterpret_cast<const char*>(data), size);
    const ServerAddressReply reply = ParseServerAddressReply(body);
    if (reply.HasUsablePort() && (reply.port < 1 || reply.port > 65535))
        __builtin_trap();
    const size_t slice = size > 0 ? 1 + data[0] % 64 : 1;
    ServerAddressReplyReader reader(body);
    size_t reads = 0;
    while (!reader.Read(slice))
    {
        // Each read goes at least a byte further.
        if (++reads > size)
            __builtin_trap();
    }
    const ServerAddressReply sliced = reader.TakeReply();
    if (sliced.server != reply.server || sliced.port != reply.port || sliced.maint != reply.maint)
        __builtin_trap();
    return 0;
}
