// The VariantList wire form (packets and messages carry it).
#include <cstddef>
#include <cstdint>

#include "vantor/core/Variant.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    VariantList list;
    if (size > UINT32_MAX)
        return 0;
    if (list.ReadFromBuffer(data, static_cast<uint32_t>(size)))
        list.DescribeForLog();
    return 0;
}
