/*
 * Checks the two device hashes and the text they are built from. The volume hash hashes the
 * override number, written as signed decimal text, followed by the suffix. The adapter hash hashes
 * the primary adapter's hardware text, in lower case, followed by the same suffix. With no primary
 * adapter, the adapter hash is 0 and a line is logged.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "source/net/DeviceHashes.h"
#include "tests/support/LogCapture.h"
#include "vantor/platform/AdapterList.h"

TEST(DeviceHashes, VolumeHashUsesTheOverrideInSignedDecimal)
{
    EXPECT_EQ(kDeviceHashSuffix, std::string("QM"));
    EXPECT_EQ(ComputeVolumeHash(123), 0xADD48117u);  // "123QM"
    EXPECT_EQ(HashDeviceText("-5"), ComputeVolumeHash(-5));
}

TEST(DeviceHashes, AdapterHashOfThePrimaryAdapterInLowerCase)
{
    const uint8_t hardware[6] = {0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF};
    AdapterRecord* records[3] = {new AdapterRecord(), new AdapterRecord(), nullptr};
    std::memset(records[0], 0, sizeof(AdapterRecord));
    std::memset(records[1], 0, sizeof(AdapterRecord));
    FillAdapterRecord(records[0], "eth1", 0x0100000a, nullptr, 0, nullptr);
    // Only the second record is given hardware bytes and an address text, and the expected results
    // come from it alone.
    FillAdapterRecord(records[1], "eth0", 0x0200000a, hardware, 6, "10.0.0.1");
    // Whatever case the system gives, the text is lower case.
    std::strcpy(records[1]->hardwareText, "AA:BB:CC:DD:EE:FF");
    EXPECT_EQ(PrimaryHardwareText(records), "aa:bb:cc:dd:ee:ff");
    EXPECT_EQ(ComputeAdapterHash(records), 0xAB515BFDu);  // "aa:bb:cc:dd:ee:ffQM"

    // With just the bare first record left, no primary adapter is found, so the hash falls back to
    // 0.
    AdapterRecord* none[2] = {records[0], nullptr};
    LogCapture log;
    EXPECT_EQ(ComputeAdapterHash(none), 0u);
    EXPECT_TRUE(log.HasLine("No Primary Adapter Found!"));
    delete records[0];
    delete records[1];
}
