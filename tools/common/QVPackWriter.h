#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// QVPACK container, little-endian: "QVPACK", 2 zero bytes, uint32 packed size, uint32 unpacked size,
// 16 zero bytes, then one zlib stream (with its zlib header) of the packed size.
constexpr size_t kQVPackHeaderBytes = 32;

bool BuildQVPack(const uint8_t* data, size_t size, std::vector<uint8_t>* out, std::string* error, int level = 9);

// Writes the bytes to a file, wrapped in QVPACK first when `pack` is set.
bool WriteAssetFile(const std::string& path, const std::vector<uint8_t>& data, bool pack, std::string* error);
