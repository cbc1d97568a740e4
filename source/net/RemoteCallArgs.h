#pragma once

// Arguments of a function the server calls, read only when they are of the expected kind: a missing argument or
// one of another kind reads as 0 or the empty text, so a bad call from the server changes nothing it should not.

#include <cstdint>
#include <string>

class VariantList;

uint32_t ArgUint32(VariantList* list, int index);
int32_t ArgInt32(VariantList* list, int index);
float ArgFloat(VariantList* list, int index);
std::string ArgString(VariantList* list, int index);
