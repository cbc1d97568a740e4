// Feeds arbitrary text as the server's world list: parsed into records, with every floater's label made and
// its scale checked to stay within (0, 4].

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "source/gui/WorldList.h"
#include "vantor/core/Logging.h"

namespace
{
void QuietSink(const char*) {}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 16)
        return 0;
    SetDebugOutputSink(&QuietSink);
    const std::string text(reinterpret_cast<const char*>(data), size);
    for (const WorldListEntry& entry : ParseWorldList(text))
    {
        if (entry.m_kind != WorldListEntryKind::Floater)
            continue;
        if (!std::isfinite(entry.m_scale) || entry.m_scale <= 0.0f || entry.m_scale > 4.0f)
            std::abort();
        WorldFloaterLabel(entry.m_name, entry.m_count);
        FilterNameChars(entry.m_name);
    }
    SetDebugOutputSink(nullptr);
    return 0;
}
