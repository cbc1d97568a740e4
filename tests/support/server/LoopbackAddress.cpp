#include "tests/support/server/LoopbackAddress.h"

#include <arpa/inet.h>
#include <unistd.h>

#include <cstdint>

std::string NextLoopbackAddress()
{
    static uint32_t counter = 0;
    const uint32_t pid = static_cast<uint32_t>(getpid());
    const uint32_t step = counter++;
    // z runs 1 to 254; after that the next y of this process's block.
    const uint32_t x = ((pid >> 8) & 0x7f) + 1;
    const uint32_t y = (pid + step / 254) & 0xff;
    const uint32_t z = step % 254 + 1;
    return "127." + std::to_string(x) + "." + std::to_string(y) + "." + std::to_string(z);
}

bool IsLoopbackAddress(const std::string& address)
{
    in_addr parsed{};
    if (inet_pton(AF_INET, address.c_str(), &parsed) != 1)
        return false;
    return (ntohl(parsed.s_addr) >> 24) == 127;
}
