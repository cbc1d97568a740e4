/*
 * Turns server-side values into the bytes a client receives. PutU32 writes four bytes, low byte
 * first, and PutF32 writes a float's bit pattern the same way. WriteUpdatePacket lays out the
 * 4-byte packet kind, then the 56-byte record field by field, then the extra bytes.
 * ServerVariantList gathers typed entries in m_entries and counts them, and Bytes() puts that
 * count in front. RemoteCall starts such a list with the function name.
 */
#include "tests/support/server/ServerPackets.h"

#include <cstring>

// memcpy copies the float's raw bits without converting them, so 1.0f goes out as 0x3F800000,
// which is the bytes 00 00 80 3F.
void PutF32(std::vector<uint8_t>& out, float value)
{
    uint32_t bits = 0;
    std::memcpy(&bits, &value, 4);
    PutU32(out, bits);
}

std::vector<uint8_t> WriteUpdatePacket(const ServerUpdateRecord& record, const std::vector<uint8_t>& extra)
{
    std::vector<uint8_t> out;
    PutU32(out, kServerUpdatePacket);
    out.push_back(record.packetType);
    out.push_back(record.objectFlags);
    out.push_back(record.count);
    out.push_back(record.count2);
    // Signed fields are cast to their two's-complement bits, so the default netId of -1 goes out
    // as FF FF FF FF.
    PutU32(out, static_cast<uint32_t>(record.netId));
    PutU32(out, static_cast<uint32_t>(record.value));
    PutU32(out, record.flags);
    PutF32(out, record.floatValue);
    PutU32(out, static_cast<uint32_t>(record.itemOrDelay));
    PutF32(out, record.x);
    PutF32(out, record.y);
    PutF32(out, record.speedX);
    PutF32(out, record.speedY);
    PutU32(out, 0);  // reserved
    PutU32(out, static_cast<uint32_t>(record.tileX));
    PutU32(out, static_cast<uint32_t>(record.tileY));
    // This is written as the record holds it, not from extra.size(), and the two are never
    // compared, so the caller has to set both.
    PutU32(out, record.extraDataLength);
    out.insert(out.end(), extra.begin(), extra.end());
    return out;
}

void ServerVariantList::Entry(uint8_t index, uint8_t kind)
{
    // The count is one byte, so a 256th entry wraps it to 0.
    m_count++;
    m_entries.push_back(index);
    m_entries.push_back(kind);
}

ServerVariantList& ServerVariantList::Float(uint8_t index, float value)
{
    Entry(index, 1);
    PutF32(m_entries, value);
    return *this;
}

ServerVariantList& ServerVariantList::String(uint8_t index, const std::string& value)
{
    Entry(index, 2);
    // Text goes out as a 4-byte length and then its bytes, with no terminator, so a two-letter
    // string takes 6 bytes.
    PutU32(m_entries, static_cast<uint32_t>(value.size()));
    m_entries.insert(m_entries.end(), value.begin(), value.end());
    return *this;
}

ServerVariantList& ServerVariantList::Vector2(uint8_t index, float x, float y)
{
    Entry(index, 3);
    PutF32(m_entries, x);
    PutF32(m_entries, y);
    return *this;
}

ServerVariantList& ServerVariantList::Vector3(uint8_t index, float x, float y, float z)
{
    Entry(index, 4);
    PutF32(m_entries, x);
    PutF32(m_entries, y);
    PutF32(m_entries, z);
    return *this;
}

ServerVariantList& ServerVariantList::Uint32(uint8_t index, uint32_t value)
{
    Entry(index, 5);
    PutU32(m_entries, value);
    return *this;
}

ServerVariantList& ServerVariantList::Rect(uint8_t index, float left, float top, float right, float bottom)
{
    Entry(index, 8);
    PutF32(m_entries, left);
    PutF32(m_entries, top);
    PutF32(m_entries, right);
    PutF32(m_entries, bottom);
    return *this;
}

ServerVariantList& ServerVariantList::Int32(uint8_t index, int32_t value)
{
    Entry(index, 9);
    PutU32(m_entries, static_cast<uint32_t>(value));
    return *this;
}

std::vector<uint8_t> ServerVariantList::Bytes() const
{
    std::vector<uint8_t> out;
    out.push_back(m_count);
    out.insert(out.end(), m_entries.begin(), m_entries.end());
    return out;
}

ServerVariantList RemoteCall(const std::string& functionName)
{
    ServerVariantList call;
    call.String(0, functionName);
    return call;
}
