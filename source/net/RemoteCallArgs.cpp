/*
 * Each reader checks through Holds that the list exists and that the argument's kind matches
 * before reading it. Otherwise it falls back to zero or the empty text.
 */
#include "source/net/RemoteCallArgs.h"

#include "vantor/core/Variant.h"

namespace
{
using Kind = Variant::Kind;

// The null check comes first, so a missing list never reaches Get.
bool Holds(VariantList* list, int index, Kind kind) { return list && list->Get(index).GetKind() == kind; }
}  // namespace

uint32_t ArgUint32(VariantList* list, int index)
{
    return Holds(list, index, Kind::Uint32) ? list->Get(index).GetUint32() : 0;
}

int32_t ArgInt32(VariantList* list, int index) { return Holds(list, index, Kind::Int32) ? list->Get(index).GetInt32() : 0; }

float ArgFloat(VariantList* list, int index) { return Holds(list, index, Kind::Float) ? list->Get(index).GetFloat() : 0.0f; }

std::string ArgString(VariantList* list, int index)
{
    return Holds(list, index, Kind::String) ? list->Get(index).GetString() : std::string();
}
