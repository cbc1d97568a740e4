// The items blob from the server or "items.dat": loaded through the bounded parser, then turned into the
// download list, whose names must pass the name check before anything touches the disk.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "source/Server/ItemInfoManager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ItemInfoManager manager;
    if (!manager.Load(data, size))
        return 0;
    std::vector<DownloadRecord> queue;
    manager.AddFilesToQueue(queue);
    return 0;
}
