/*
 * Makes per-process loopback addresses and opens a non-blocking TCP listener on one;
 * ListenOnLoopback checks its address with IsLoopbackAddress before binding.
 */
#include "tests/support/server/LoopbackAddress.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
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
    // inet_pton takes only a full dotted quad; its top byte must be 127.
    return (ntohl(parsed.s_addr) >> 24) == 127;
}

int ListenOnLoopback(const std::string& address, uint16_t port, uint16_t& boundPort, int& bindError)
{
    sockaddr_in socketAddress{};
    socketAddress.sin_family = AF_INET;
    socketAddress.sin_port = htons(port);
    if (!IsLoopbackAddress(address) || inet_pton(AF_INET, address.c_str(), &socketAddress.sin_addr) != 1)
        return -1;
    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    if (listener < 0)
        return -1;
    const int reuse = 1;
    // Lets a recently closed address be bound again.
    setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof(reuse));
    socklen_t length = sizeof(socketAddress);
    if (bind(listener, reinterpret_cast<sockaddr*>(&socketAddress), sizeof(socketAddress)) != 0 ||
        listen(listener, 16) != 0 || getsockname(listener, reinterpret_cast<sockaddr*>(&socketAddress), &length) != 0)
    {
        // bindError is set only for these failures; a bad address or a failed socket call leaves
        // it unchanged.
        bindError = errno;
        close(listener);
        return -1;
    }
    // Non-blocking so accept and recv in a pump loop return at once when nothing is waiting.
    fcntl(listener, F_SETFL, fcntl(listener, F_GETFL, 0) | O_NONBLOCK);
    boundPort = ntohs(socketAddress.sin_port);
    return listener;
}
