// Whole received packets through the client's receive path with the game logic present: control texts to its
// text handler, update packets (kind 4) through the record reader to its dispatch, and the delayed calls they
// post delivered by the next frame.
#include <cstddef>
#include <cstdint>

#include "tests/fuzz/FuzzGame.h"

namespace
{
App* g_app = nullptr;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    g_app = StartFuzzGame();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 20)
        return 0;
    DeliverServerPacket(*GameLogicInstance(), data, size);
    g_app->UpdateFrame();
    return 0;
}
