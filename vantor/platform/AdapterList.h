#pragma once

#include <cstdint>

// One IPv4 adapter of the machine; zero-filled when created.
struct AdapterRecord
{
    char friendlyName[129];
    char addressText[40];   // dotted decimal
    char hardwareText[24];  // "aa:bb:cc:dd:ee:ff", empty when the adapter has no hardware address
    uint32_t address;       // as the system gives it: most significant byte first in memory
    uint8_t hardwareAddress[6];
    char description[257];
    char dnsServerText[40];  // set only on the adapter that carries the default route
};

// Fills a record from one adapter's data. hardwareLength 0 leaves the hardware fields empty; at most 6 bytes
// are taken. dnsServer may be null or empty.
void FillAdapterRecord(AdapterRecord* record, const char* name, uint32_t address, const uint8_t* hardware,
                       int hardwareLength, const char* dnsServer);

// New list of the adapters with an IPv4 address (loopback left out), ended by a null pointer; never null.
// The adapter that carries the default route gets the first IPv4 name server (or, without one, its gateway)
// as its DNS text, which makes it the primary adapter.
AdapterRecord** ListIPv4Adapters();

// First record whose DNS text is not empty, or null.
AdapterRecord* FindPrimaryAdapter(AdapterRecord** list);

// Frees every record and the array; -1 for a null list, else 0.
int FreeAdapterList(AdapterRecord** list);
