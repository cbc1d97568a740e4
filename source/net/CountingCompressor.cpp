/*
 * Wraps ENet's range coder in three callbacks that add to four file-scope totals, and installs
 * them on a host with one fresh coder context; the host then calls Compress for each outgoing
 * datagram and Decompress for each incoming one, and Destroy frees the context along with the
 * host.
 */
#include "source/net/CountingCompressor.h"

namespace
{
// Plain 32-bit totals, so each one wraps around after 4 GiB.
uint32_t g_packedSent = 0;
uint32_t g_unpackedSent = 0;
uint32_t g_packedReceived = 0;
uint32_t g_unpackedReceived = 0;

size_t ENET_CALLBACK Compress(void* context, const ENetBuffer* inBuffers, size_t inBufferCount, size_t inLimit,
                              enet_uint8* outData, size_t outLimit)
{
    const size_t packed = enet_range_coder_compress(context, inBuffers, inBufferCount, inLimit, outData, outLimit);
    // A result of 0 counts nothing; for example, 1200 bytes in and 700 out adds 700 to the packed
    // total and 1200 to the unpacked total.
    if (packed > 0)
    {
        g_packedSent += static_cast<uint32_t>(packed);
        g_unpackedSent += static_cast<uint32_t>(inLimit);
    }
    return packed;
}

size_t ENET_CALLBACK Decompress(void* context, const enet_uint8* inData, size_t inLimit, enet_uint8* outData,
                                size_t outLimit)
{
    const size_t unpacked = enet_range_coder_decompress(context, inData, inLimit, outData, outLimit);
    if (unpacked > 0)
    {
        // Here inLimit is the packed size that arrived, and the result is the unpacked size.
        g_packedReceived += static_cast<uint32_t>(inLimit);
        g_unpackedReceived += static_cast<uint32_t>(unpacked);
    }
    return unpacked;
}

void ENET_CALLBACK Destroy(void* context) { enet_range_coder_destroy(context); }
}  // namespace

bool InstallCountingCompressor(ENetHost* host)
{
    if (!host)
        return false;
    ENetCompressor compressor;
    compressor.context = enet_range_coder_create();
    if (!compressor.context)
        return false;
    compressor.compress = &Compress;
    compressor.decompress = &Decompress;
    compressor.destroy = &Destroy;
    enet_host_compress(host, &compressor);
    return true;
}

uint32_t GetPackedBytesSent() { return g_packedSent; }
uint32_t GetUnpackedBytesSent() { return g_unpackedSent; }
uint32_t GetPackedBytesReceived() { return g_packedReceived; }
uint32_t GetUnpackedBytesReceived() { return g_unpackedReceived; }
