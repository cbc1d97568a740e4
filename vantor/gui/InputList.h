#pragma once

// Readers for the entries of input lists ("OnInput": entry 0 Float message type, entry 1 Vector2 position,
// entry 2 Uint32 finger id or character) and of the other lists the GUI components receive, shared by them.
// Every function may be called with a null list, which reads as a list of None entries.

#include <cstdint>

#include "vantor/core/Variant.h"

// Entry 0 truncated to an integer; None counts as 0, a value no int32 can hold (or not a number) as -1.
inline int32_t InputMessageType(const VariantList* list)
{
    if (!list)
        return -1;
    const float value = list->Get(0).GetFloat();
    if (!(value > -2147483648.0f && value < 2147483648.0f))
        return -1;
    return static_cast<int32_t>(value);
}

// Entry `index` as a Uint32; None (or any other kind) counts as 0.
inline uint32_t InputUint32(const VariantList* list, int index)
{
    if (!list)
        return 0;
    const Variant& v = list->Get(index);
    return v.GetKind() == Variant::Kind::Uint32 ? v.GetUint32() : 0;
}

// Entry 1 as a Vector2; None counts as (0, 0).
inline Vector2 InputPosition(const VariantList* list, int index = 1)
{
    if (!list)
        return Vector2(0, 0);
    const Variant& v = list->Get(index);
    return v.GetKind() == Variant::Kind::Vector2 ? v.GetVector2() : Vector2(0, 0);
}

// Entry 0 of a render list: the position the render traversal accumulated; None counts as (0, 0).
inline Vector2 RenderPosition(const VariantList* list) { return InputPosition(list, 0); }
