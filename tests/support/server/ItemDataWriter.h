#pragma once

// Writes the items blob the game server sends (update type 16) and the client keeps as "items.dat". Written
// from the wire format on its own, apart from the client's reader, so that tests and the local server check
// the reader against an independent source. Little-endian, unpadded: u16 version, u32 count, then one record
// per item id in order.

#include <cstdint>
#include <string>
#include <vector>

struct ItemDataRecord
{
    uint32_t id = 0;
    uint8_t type = 11;
    uint8_t material = 0;
    std::string name;
    std::string textureFile;
    uint32_t textureHash = 0;
    uint8_t reserved2 = 0;
    uint32_t color = 0xFFFFFFFF;
    uint8_t textureX = 0;
    uint8_t textureY = 0;
    uint8_t renderType = 2;
    uint8_t reserved3 = 0;
    uint8_t collisionType = 1;
    uint8_t hitsToBreak = 0;
    uint32_t healTimeSec = 0;
    uint8_t clothingSlot = 0;
    uint16_t rarity = 0;
    uint8_t maxAmount = 99;
    std::string extraFile;
    uint32_t extraFileHash = 0;
    uint32_t toggleIntervalMs = 400;
    uint8_t seedBaseFrame = 0;
    uint8_t seedOverlayFrame = 0;
    uint8_t treeBaseFrame = 0;
    uint8_t treeOverlayFrame = 0;
    uint32_t seedColor1 = 0xFFFFFFFF;
    uint32_t seedColor2 = 0xFFFFFFFF;
    uint16_t reserved4 = 0;
    uint16_t reserved5 = 0;
    uint32_t matureTimeSec = 0;
};

class ItemDataWriter
{
public:
    static std::vector<uint8_t> Write(const std::vector<ItemDataRecord>& records, uint16_t version = 1)
    {
        ItemDataWriter out;
        out.U16(version);
        out.U32(static_cast<uint32_t>(records.size()));
        for (const ItemDataRecord& r : records)
        {
            out.U32(r.id);
            out.U8(r.type);
            out.U8(r.material);
            out.Text(r.name);
            out.Text(r.textureFile);
            out.U32(r.textureHash);
            out.U8(r.reserved2);
            out.U32(r.color);
            out.U8(r.textureX);
            out.U8(r.textureY);
            out.U8(r.renderType);
            out.U8(r.reserved3);
            out.U8(r.collisionType);
            out.U8(r.hitsToBreak);
            out.U32(r.healTimeSec);
            out.U8(r.clothingSlot);
            out.U16(r.rarity);
            out.U8(r.maxAmount);
            out.Text(r.extraFile);
            out.U32(r.extraFileHash);
            out.U32(r.toggleIntervalMs);
            out.U8(r.seedBaseFrame);
            out.U8(r.seedOverlayFrame);
            out.U8(r.treeBaseFrame);
            out.U8(r.treeOverlayFrame);
            out.U32(r.seedColor1);
            out.U32(r.seedColor2);
            out.U16(r.reserved4);
            out.U16(r.reserved5);
            out.U32(r.matureTimeSec);
        }
        return out.m_bytes;
    }

    // The hash the server announces for a blob or an item file: h = byte + rotl(h, 5), from 0x55555555.
    static uint32_t Hash(const std::vector<uint8_t>& bytes)
    {
        uint32_t h = 0x55555555u;
        for (uint8_t b : bytes)
            h = b + ((h << 5) | (h >> 27));
        return h;
    }
    static uint32_t Hash(const std::string& bytes) { return Hash(std::vector<uint8_t>(bytes.begin(), bytes.end())); }

private:
    void U8(uint8_t v) { m_bytes.push_back(v); }
    void U16(uint16_t v)
    {
        U8(static_cast<uint8_t>(v));
        U8(static_cast<uint8_t>(v >> 8));
    }
    void U32(uint32_t v)
    {
        U16(static_cast<uint16_t>(v));
        U16(static_cast<uint16_t>(v >> 16));
    }
    void Text(const std::string& text)
    {
        U16(static_cast<uint16_t>(text.size()));
        m_bytes.insert(m_bytes.end(), text.begin(), text.end());
    }

    std::vector<uint8_t> m_bytes;
};
