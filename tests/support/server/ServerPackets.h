#pragma once

// What the server side writes: the update record and the serialised VariantList of remote calls, written
// from the protocol (little-endian, no gaps).

#include <cstdint>
#include <string>
#include <vector>

constexpr uint32_t kServerLogonPrompt = 1;
constexpr uint32_t kServerActionText = 2;
constexpr uint32_t kServerControlText = 3;
constexpr uint32_t kServerUpdatePacket = 4;
constexpr uint32_t kServerSignalText = 5;
constexpr uint32_t kServerExtraDataFlag = 0x8;
// An avatar state's events: it died, and it came back.
constexpr uint32_t kServerKilledFlag = 0x100;
constexpr uint32_t kServerRespawnedFlag = 0x2000;
constexpr uint8_t kServerRemoteCallType = 1;

// The 56-byte record, in wire order.
struct ServerUpdateRecord
{
    uint8_t packetType = 0;
    uint8_t objectFlags = 0;
    uint8_t count = 0;
    uint8_t count2 = 0;
    int32_t netId = -1;
    int32_t value = 0;
    uint32_t flags = 0;
    float floatValue = 0.0f;
    int32_t itemOrDelay = -1;
    float x = 0.0f;
    float y = 0.0f;
    float speedX = 0.0f;
    float speedY = 0.0f;
    int32_t tileX = -1;
    int32_t tileY = -1;
    uint32_t extraDataLength = 0;
};

// [04 00 00 00][record][extra]; no trailing byte.
std::vector<uint8_t> WriteUpdatePacket(const ServerUpdateRecord& record, const std::vector<uint8_t>& extra);

// A VariantList as the server serialises it: u8 count, then [u8 index][u8 kind][value] per entry.
class ServerVariantList
{
public:
    ServerVariantList& Float(uint8_t index, float value);
    ServerVariantList& String(uint8_t index, const std::string& value);
    ServerVariantList& Vector2(uint8_t index, float x, float y);
    ServerVariantList& Vector3(uint8_t index, float x, float y, float z);
    ServerVariantList& Uint32(uint8_t index, uint32_t value);
    ServerVariantList& Rect(uint8_t index, float left, float top, float right, float bottom);
    ServerVariantList& Int32(uint8_t index, int32_t value);

    std::vector<uint8_t> Bytes() const;

private:
    void Entry(uint8_t index, uint8_t kind);
    uint8_t m_count = 0;
    std::vector<uint8_t> m_entries;
};

// A function call: entry 0 the name, then the arguments added by the caller.
ServerVariantList RemoteCall(const std::string& functionName);

// Inline, so a test program that also links the asset writers' byte helpers (test fonts) gets one definition.
inline void PutU32(std::vector<uint8_t>& out, uint32_t value)
{
    for (int i = 0; i < 4; i++)
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}
void PutF32(std::vector<uint8_t>& out, float value);
