/*
 * Builds a 44-byte RIFF/WAVE header, then the samples as little-endian int16.
 */
#include "tools/common/WavWriter.h"

#include "tools/common/ByteIO.h"

std::vector<uint8_t> BuildWav16(const std::vector<int16_t>& samples, int32_t sampleRate, int32_t channels)
{
    const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
    std::vector<uint8_t> out;
    PutBytes(out, "RIFF", 4);
    // The RIFF size covers everything after the first 8 bytes: the 36 remaining header bytes plus
    // the data.
    PutU32(out, 36 + dataBytes);
    PutBytes(out, "WAVE", 4);
    PutBytes(out, "fmt ", 4);
    PutU32(out, 16);
    PutU16(out, 1);  // PCM
    PutU16(out, static_cast<uint16_t>(channels));
    PutU32(out, static_cast<uint32_t>(sampleRate));
    PutU32(out, static_cast<uint32_t>(sampleRate * channels * 2));
    PutU16(out, static_cast<uint16_t>(channels * 2));
    PutU16(out, 16);
    PutBytes(out, "data", 4);
    PutU32(out, dataBytes);
    for (int16_t sample : samples)
        PutI16(out, sample);
    return out;
}
