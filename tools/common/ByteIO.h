#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Little-endian appends and reads on byte vectors, and whole-file reads and writes, for the asset writers.

void PutU8(std::vector<uint8_t>& out, uint8_t value);
void PutI16(std::vector<uint8_t>& out, int16_t value);
void PutU16(std::vector<uint8_t>& out, uint16_t value);
void PutI32(std::vector<uint8_t>& out, int32_t value);
void PutU32(std::vector<uint8_t>& out, uint32_t value);
void PutBytes(std::vector<uint8_t>& out, const void* data, size_t size);
void PutZeros(std::vector<uint8_t>& out, size_t count);

// Reads at `offset`; the caller makes sure the bytes exist.
uint16_t GetU16(const uint8_t* data, size_t offset);
int16_t GetI16(const uint8_t* data, size_t offset);
uint32_t GetU32(const uint8_t* data, size_t offset);
int32_t GetI32(const uint8_t* data, size_t offset);

bool ReadFileBytes(const std::string& path, std::vector<uint8_t>* out, std::string* error);
// Writes the whole buffer; creates missing parent directories.
bool WriteFileBytes(const std::string& path, const std::vector<uint8_t>& data, std::string* error);
