// Feeds whole received packets through the framing, the update-record reader and the key-value getters, as
// the connection does with what the server sends.

#include <cstddef>
#include <cstdint>
#include <string>

#include "source/net/KeyValueText.h"
#include "source/net/NetMessage.h"
#include "source/net/UpdatePacket.h"
#include "vantor/core/Logging.h"

namespace
{
void Quiet(const char*) {}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet = (SetDebugOutputSink(&Quiet), true);
    (void)quiet;

    const uint32_t kind = GetMessageKind(data, size);
    const std::string text = GetTextMessage(data, size);
    KrellUpdatePacket record;
    GetUpdatePacket(data, size, record);
    (void)kind;

    std::string value;
    GetTextValue(text, "action|", value);
    GetTextValue(text, "msg|", value, 2);
    int32_t number = 0;
    GetTextValueInt(text, "netID|", number);
    float pair[2] = {0.0f, 0.0f};
    GetTextValueFloatPair(text, "posXY|", pair);
    Rect rect;
    GetTextValueRect(text, "colrect|", rect);
    std::string chat = text;
    StripEmoticons(chat);
    return 0;
}
