// The items blob from the server or "items.dat": loaded through the bounded parser, then turned into the
// download list, whose names must pass the name check before anything touches the disk. The list is made in
// small steps, so that a lookup cut short and taken up again is fuzzed too.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "source/Server/ItemFileList.h"
#include "source/Server/ItemInfoManager.h"
#include "vantor/core/FileLookup.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ItemInfoManager manager;
    if (!manager.Load(data, size))
        return 0;
    ItemFileList list;
    for (;;)
    {
        size_t work = FileLookup::kLeastWork + size % 5;
        if (list.Advance(manager, work))
            break;
    }
    const std::vector<DownloadRecord> queue = list.TakeRecords();
    return 0;
}
