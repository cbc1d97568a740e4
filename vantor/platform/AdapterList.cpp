/*
 * Gathers the machine's IPv4 adapters on Linux into a C-style array of heap records.
 * ListIPv4Adapters walks the getifaddrs list twice, first to take each non-loopback interface's
 * first IPv4 address and then to attach its link-layer address. It then reads /proc/net/route for
 * the default route's interface and /etc/resolv.conf for a name server, and fills one record per
 * adapter through FillAdapterRecord. The array ends with a null pointer, which FindPrimaryAdapter
 * and FreeAdapterList walk up to; the caller frees it with FreeAdapterList.
 */
#include "vantor/platform/AdapterList.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <linux/if_packet.h>
#include <net/if.h>
#include <net/route.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace
{

void CopyText(char* destination, size_t size, const char* text)
{
    if (!text)
        return;
    // snprintf cuts a long text to size - 1 bytes and still ends it with 0; a null text leaves the
    // field as it was.
    snprintf(destination, size, "%s", text);
}

// Name of the interface carrying the IPv4 default route, and its gateway as dotted text.
bool FindDefaultRoute(std::string& interfaceName, std::string& gatewayText)
{
    std::ifstream routes("/proc/net/route");
    if (!routes)
        return false;
    std::string line;
    // The first row is read before the loop, so only route rows are parsed.
    std::getline(routes, line);  // column titles
    while (std::getline(routes, line))
    {
        std::istringstream fields(line);
        std::string name, destination, gateway, flagsText;
        if (!(fields >> name >> destination >> gateway >> flagsText))
            continue;
        // The flags column is hex; a row counts only when its destination is the default route and
        // RTF_UP is set, and the first such row wins.
        unsigned long flags = strtoul(flagsText.c_str(), nullptr, 16);
        if (destination != "00000000" || !(flags & RTF_UP))
            continue;
        // Example on a little-endian host: "0100A8C0" parses to 0x0100A8C0, whose bytes in memory
        // are C0 A8 00 01, which inet_ntop prints as 192.168.0.1.
        in_addr address{};
        // The table prints the address word as the kernel holds it, so it is already in network order.
        address.s_addr = static_cast<in_addr_t>(strtoul(gateway.c_str(), nullptr, 16));
        char text[INET_ADDRSTRLEN] = {};
        inet_ntop(AF_INET, &address, text, sizeof(text));
        interfaceName = name;
        gatewayText = text;
        return true;
    }
    return false;
}

std::string FirstIPv4NameServer()
{
    std::ifstream resolver("/etc/resolv.conf");
    std::string line;
    while (std::getline(resolver, line))
    {
        std::istringstream fields(line);
        std::string keyword, server;
        // Lines that are not "nameserver" entries, such as comments, are skipped; an IPv6 server
        // fails inet_pton for AF_INET and the next line is tried. A missing file reads as no
        // lines, giving the empty string.
        if (!(fields >> keyword >> server) || keyword != "nameserver")
            continue;
        in_addr address{};
        if (inet_pton(AF_INET, server.c_str(), &address) == 1)
            return server;
    }
    return "";
}

}  // namespace

void FillAdapterRecord(AdapterRecord* record, const char* name, uint32_t address, const uint8_t* hardware,
                       int hardwareLength, const char* dnsServer)
{
    // Zeroing first leaves every text field empty and 0-ended unless it is set below.
    memset(record, 0, sizeof(*record));
    CopyText(record->friendlyName, sizeof(record->friendlyName), name);
    CopyText(record->description, sizeof(record->description), name);
    record->address = address;
    in_addr inAddress{};
    inAddress.s_addr = address;
    inet_ntop(AF_INET, &inAddress, record->addressText, sizeof(record->addressText));
    if (hardware && hardwareLength > 0)
    {
        // Six hex pairs are always printed, so a hardware address shorter than six bytes shows the
        // zeroed bytes after it: length 4 ends in ":00:00".
        memcpy(record->hardwareAddress, hardware, static_cast<size_t>(std::min(hardwareLength, 6)));
        const uint8_t* h = record->hardwareAddress;
        snprintf(record->hardwareText, sizeof(record->hardwareText), "%02x:%02x:%02x:%02x:%02x:%02x", h[0], h[1], h[2],
                 h[3], h[4], h[5]);
    }
    CopyText(record->dnsServerText, sizeof(record->dnsServerText), dnsServer);
}

AdapterRecord** ListIPv4Adapters()
{
    struct Found
    {
        std::string name;
        uint32_t address = 0;
        // Eight bytes, the size of sockaddr_ll's address field, so any link-layer length fits
        // before FillAdapterRecord takes six.
        uint8_t hardware[8] = {};
        int hardwareLength = 0;
    };
    std::vector<Found> adapters;

    ifaddrs* addresses = nullptr;
    if (getifaddrs(&addresses) == 0)
    {
        for (ifaddrs* entry = addresses; entry; entry = entry->ifa_next)
        {
            if (!entry->ifa_addr || !entry->ifa_name || entry->ifa_addr->sa_family != AF_INET)
                continue;
            if (entry->ifa_flags & IFF_LOOPBACK)
                continue;
            bool known = std::any_of(adapters.begin(), adapters.end(),
                                     [entry](const Found& f) { return f.name == entry->ifa_name; });
            if (known)
                continue;  // first IPv4 address of each adapter only
            Found found;
            found.name = entry->ifa_name;
            found.address = reinterpret_cast<const sockaddr_in*>(entry->ifa_addr)->sin_addr.s_addr;
            adapters.push_back(found);
        }
        for (ifaddrs* entry = addresses; entry; entry = entry->ifa_next)
        {
            if (!entry->ifa_addr || !entry->ifa_name || entry->ifa_addr->sa_family != AF_PACKET)
                continue;
            const sockaddr_ll* link = reinterpret_cast<const sockaddr_ll*>(entry->ifa_addr);
            for (Found& found : adapters)
            {
                // Only an adapter found in the first pass and not yet given a hardware address
                // takes one, so the first AF_PACKET entry of a name wins.
                if (found.name != entry->ifa_name || found.hardwareLength)
                    continue;
                found.hardwareLength = std::min<int>(link->sll_halen, 8);
                memcpy(found.hardware, link->sll_addr, static_cast<size_t>(found.hardwareLength));
            }
        }
        freeifaddrs(addresses);
    }

    std::string routeInterface, gatewayText, dnsText;
    // Without a default route no record gets DNS text, and FindPrimaryAdapter then finds none.
    if (FindDefaultRoute(routeInterface, gatewayText))
    {
        dnsText = FirstIPv4NameServer();
        // The gateway is used when resolv.conf names no IPv4 server.
        if (dnsText.empty())
            dnsText = gatewayText;
    }

    // One more slot than adapters; calloc zeroes it, giving the terminating null even for an empty
    // list when getifaddrs failed.
    AdapterRecord** list = static_cast<AdapterRecord**>(calloc(adapters.size() + 1, sizeof(AdapterRecord*)));
    if (!list)
        return nullptr;
    size_t count = 0;
    for (const Found& found : adapters)
    {
        AdapterRecord* record = static_cast<AdapterRecord*>(calloc(1, sizeof(AdapterRecord)));
        if (!record)
            break;
        // Only the adapter whose name matches the default route's interface gets DNS text.
        const char* dns = found.name == routeInterface ? dnsText.c_str() : nullptr;
        FillAdapterRecord(record, found.name.c_str(), found.address, found.hardware, found.hardwareLength, dns);
        list[count++] = record;
    }
    return list;
}

AdapterRecord* FindPrimaryAdapter(AdapterRecord** list)
{
    if (!list)
        return nullptr;
    for (AdapterRecord** entry = list; *entry; entry++)
    {
        if ((*entry)->dnsServerText[0])
            return *entry;
    }
    return nullptr;
}

int FreeAdapterList(AdapterRecord** list)
{
    if (!list)
        return -1;
    // Walks up to the first null, the end that ListIPv4Adapters leaves.
    for (AdapterRecord** entry = list; *entry; entry++)
        free(*entry);
    free(list);
    return 0;
}
