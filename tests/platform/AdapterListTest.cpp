/*
 * Checks FillAdapterRecord, FindPrimaryAdapter, FreeAdapterList and ListIPv4Adapters together. A
 * record is filled from a name, an address, hardware bytes and a DNS text, and over-long names are
 * cut. The primary adapter is the first entry of a null-terminated list whose DNS text is not
 * empty. The list that the system returns has named entries, no loopback address and at most one
 * adapter with a DNS text.
 */
#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <cstring>

#include "vantor/platform/AdapterList.h"

TEST(AdapterList, FillsRecordFields)
{
    AdapterRecord record;
    // Filling the record with 0x7A first shows that every checked field, terminators included, is
    // written by the call and not left over from memory.
    memset(&record, 0x7A, sizeof(record));
    in_addr address{};
    inet_pton(AF_INET, "192.168.1.20", &address);
    // Eight bytes are passed with length 8, yet only the first six appear in the text and in the
    // copied hardware address.
    const uint8_t mac[8] = {0x00, 0x1A, 0xBC, 0x0d, 0xEF, 0x05, 0x99, 0x98};
    FillAdapterRecord(&record, "eth0", address.s_addr, mac, 8, "10.0.0.1");
    EXPECT_STREQ(record.friendlyName, "eth0");
    EXPECT_STREQ(record.description, "eth0");
    EXPECT_STREQ(record.addressText, "192.168.1.20");
    // inet_pton stores s_addr in network order, so 192 is the first byte in memory.
    EXPECT_EQ(reinterpret_cast<const uint8_t*>(&record.address)[0], 192);  // most significant byte first
    EXPECT_STREQ(record.hardwareText, "00:1a:bc:0d:ef:05");
    EXPECT_EQ(memcmp(record.hardwareAddress, mac, 6), 0);
    EXPECT_STREQ(record.dnsServerText, "10.0.0.1");

    // A second fill with no hardware bytes and a null DNS text empties those fields, overwriting
    // the earlier values.
    FillAdapterRecord(&record, "tun0", address.s_addr, nullptr, 0, nullptr);
    EXPECT_STREQ(record.hardwareText, "");
    EXPECT_EQ(record.hardwareAddress[0], 0);
    EXPECT_STREQ(record.dnsServerText, "");

    // An over-long name is cut to its field.
    std::string longName(300, 'n');
    FillAdapterRecord(&record, longName.c_str(), 0, nullptr, 0, nullptr);
    // The cut leaves each field one byte short of its size, which keeps room for the terminator.
    EXPECT_EQ(strlen(record.friendlyName), sizeof(record.friendlyName) - 1);
    EXPECT_EQ(strlen(record.description), sizeof(record.description) - 1);
}

TEST(AdapterList, PrimaryIsFirstWithDnsAndFreeAcceptsNull)
{
    // Four slots are allocated for three entries; calloc leaves the fourth null, and that null
    // ends the list.
    AdapterRecord** list = static_cast<AdapterRecord**>(calloc(4, sizeof(AdapterRecord*)));
    for (int i = 0; i < 3; i++)
        list[i] = static_cast<AdapterRecord*>(calloc(1, sizeof(AdapterRecord)));
    FillAdapterRecord(list[0], "a", 0, nullptr, 0, nullptr);
    FillAdapterRecord(list[1], "b", 0, nullptr, 0, "1.1.1.1");
    FillAdapterRecord(list[2], "c", 0, nullptr, 0, "8.8.8.8");
    EXPECT_EQ(FindPrimaryAdapter(list), list[1]);
    // Emptying the first DNS character is enough to make an entry no longer count as primary.
    list[1]->dnsServerText[0] = 0;
    EXPECT_EQ(FindPrimaryAdapter(list), list[2]);
    list[2]->dnsServerText[0] = 0;
    EXPECT_EQ(FindPrimaryAdapter(list), nullptr);
    EXPECT_EQ(FreeAdapterList(list), 0);
    // FreeAdapterList returns -1 for a null list and 0 after freeing a real one.
    EXPECT_EQ(FreeAdapterList(nullptr), -1);
    EXPECT_EQ(FindPrimaryAdapter(nullptr), nullptr);
}

TEST(AdapterList, SystemListIsWellFormed)
{
    AdapterRecord** list = ListIPv4Adapters();
    ASSERT_NE(list, nullptr);
    int primaries = 0;
    for (AdapterRecord** entry = list; *entry; entry++)
    {
        EXPECT_STRNE((*entry)->friendlyName, "");
        EXPECT_STRNE((*entry)->addressText, "127.0.0.1");  // loopback is left out
        if ((*entry)->dnsServerText[0])
            primaries++;
    }
    EXPECT_LE(primaries, 1);  // only the default-route adapter gets a DNS text
    EXPECT_EQ(FreeAdapterList(list), 0);
}
