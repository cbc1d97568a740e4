#pragma once

// The two device hashes of the logon text. Both hash a device text with a fixed two-letter suffix; the server
// tells devices apart by them, so the suffix never changes.

#include <cstdint>
#include <string>

#include "vantor/platform/AdapterList.h"

extern const char* const kDeviceHashSuffix;

// ComputeStringHash of text + suffix.
uint32_t HashDeviceText(const std::string& text);
// The "sethash" value in signed decimal when it is not 0, else the volume serial text.
uint32_t ComputeVolumeHash(int32_t deviceIdOverride);
// The lower-case hardware text of the list's primary adapter; with none, "No Primary Adapter Found!" is logged
// and the text is empty.
std::string PrimaryHardwareText(AdapterRecord** list);
// HashDeviceText of the primary adapter's hardware text; 0 when there is none.
uint32_t ComputeAdapterHash(AdapterRecord** list);
