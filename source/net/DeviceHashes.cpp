/*
 * Both hashes go through HashDeviceText, which appends the suffix before ComputeStringHash; an
 * override of -5, for example, hashes the text "-5QM" in place of the volume serial.
 */
#include "source/net/DeviceHashes.h"

#include "vantor/core/HashUtils.h"
#include "vantor/core/Logging.h"
#include "vantor/core/TextUtils.h"
#include "vantor/platform/PlatformServices.h"

const char* const kDeviceHashSuffix = "QM";

uint32_t HashDeviceText(const std::string& text)
{
    const std::string hashed = text + kDeviceHashSuffix;
    return ComputeStringHash(hashed.data(), static_cast<int32_t>(hashed.size()));
}

uint32_t ComputeVolumeHash(int32_t deviceIdOverride)
{
    if (deviceIdOverride != 0)
        return HashDeviceText(std::to_string(deviceIdOverride));
    return HashDeviceText(GetVolumeSerialText());
}

std::string PrimaryHardwareText(AdapterRecord** list)
{
    AdapterRecord* primary = list ? FindPrimaryAdapter(list) : nullptr;
    if (!primary)
    {
        DebugLog("No Primary Adapter Found!");
        return std::string();
    }
    return LowerCased(primary->hardwareText);
}

uint32_t ComputeAdapterHash(AdapterRecord** list)
{
    const std::string text = PrimaryHardwareText(list);
    // An empty hardware text, whether from no primary adapter or from an empty field, yields 0
    // rather than the hash of the suffix alone.
    return text.empty() ? 0 : HashDeviceText(text);
}
