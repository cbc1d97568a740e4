#pragma once

// Writes world blobs (update type 4) and single tile records (types 5 and 6) as the game server sends them,
// from the wire format on its own, apart from the client's reader. Little-endian, unpadded, network form.

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

// Appends little-endian fields; also used to hand-make damaged blobs.
class BlobBytes
{
public:
    BlobBytes& U8(uint8_t v)
    {
        m_bytes.push_back(v);
        return *this;
    }
    BlobBytes& U16(uint16_t v) { return U8(static_cast<uint8_t>(v)).U8(static_cast<uint8_t>(v >> 8)); }
    BlobBytes& U32(uint32_t v) { return U16(static_cast<uint16_t>(v)).U16(static_cast<uint16_t>(v >> 16)); }
    BlobBytes& I32(int32_t v) { return U32(static_cast<uint32_t>(v)); }
    BlobBytes& F32(float v)
    {
        uint32_t bits;
        std::memcpy(&bits, &v, 4);
        return U32(bits);
    }
    BlobBytes& Text(const std::string& text)
    {
        U16(static_cast<uint16_t>(text.size()));
        m_bytes.insert(m_bytes.end(), text.begin(), text.end());
        return *this;
    }
    BlobBytes& Append(const std::vector<uint8_t>& bytes)
    {
        m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end());
        return *this;
    }
    const std::vector<uint8_t>& Bytes() const { return m_bytes; }

private:
    std::vector<uint8_t> m_bytes;
};

enum class ServerExtraKind : uint8_t
{
    None = 0,
    Door = 1,
    Sign = 2,
    Lock = 3,
    Tree = 4
};

struct ServerTile
{
    uint16_t foreground = 0;
    uint16_t background = 0;
    uint16_t lockParent = 0;        // written in the first field
    uint16_t secondLockParent = 0;  // written again when flags hold 0x2 (the one the client keeps)
    uint16_t flags = 0;             // 0x1 extra follows, 0x2 second lock parent follows
    ServerExtraKind kind = ServerExtraKind::None;
    std::string text;        // door, sign
    uint8_t extraFlags = 0;  // door, lock
    uint32_t value = 0;      // sign value, lock owner
    std::vector<uint32_t> access;
    uint32_t treeAge = 0;
    uint8_t fruit = 0;
};

struct ServerObject
{
    uint16_t itemId = 0;
    float x = 0;
    float y = 0;
    uint8_t amount = 1;
    uint8_t flags = 0;
    uint32_t id = 0;
};

class WorldBlobWriter
{
public:
    static void TileRecord(BlobBytes& out, const ServerTile& t)
    {
        out.U16(t.foreground).U16(t.background).U16(t.lockParent).U16(t.flags);
        if (t.flags & 0x2)
            out.U16(t.secondLockParent);
        if (!(t.flags & 0x1))
            return;
        out.U8(static_cast<uint8_t>(t.kind));
        switch (t.kind)
        {
        case ServerExtraKind::Door:
            out.Text(t.text).U8(t.extraFlags);
            break;
        case ServerExtraKind::Sign:
            out.Text(t.text).U32(t.value);
            break;
        case ServerExtraKind::Lock:
            out.U8(t.extraFlags).U32(t.value).U32(static_cast<uint32_t>(t.access.size()));
            for (uint32_t id : t.access)
                out.U32(id);
            break;
        case ServerExtraKind::Tree:
            out.U32(t.treeAge).U8(t.fruit);
            break;
        default:
            break;
        }
    }

    static std::vector<uint8_t> TileRecord(const ServerTile& t)
    {
        BlobBytes out;
        TileRecord(out, t);
        return out.Bytes();
    }

    // Tiles in index order (x fastest); the count written is tiles.size().
    static std::vector<uint8_t> Write(const std::string& name, uint32_t width, uint32_t height,
                                      const std::vector<ServerTile>& tiles, const std::vector<ServerObject>& objects,
                                      uint32_t lastObjectId, uint16_t version = 1, uint32_t flags = 0)
    {
        BlobBytes out;
        out.U16(version).U32(flags).Text(name).U32(width).U32(height).U32(static_cast<uint32_t>(tiles.size()));
        for (const ServerTile& t : tiles)
            TileRecord(out, t);
        out.U32(static_cast<uint32_t>(objects.size())).U32(lastObjectId);
        for (const ServerObject& o : objects)
            out.U16(o.itemId).F32(o.x).F32(o.y).U8(o.amount).U8(o.flags).U32(o.id);
        return out.Bytes();
    }
};
