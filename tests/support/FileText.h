#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

// Whole-file helpers for tests. The text is the file's bytes as they stand.

// The file's content; empty when it cannot be opened (then *exists, when given, is false).
inline std::string ReadFileText(const std::string& path, bool* exists = nullptr)
{
    std::ifstream file(path, std::ios::binary);
    if (exists)
        *exists = static_cast<bool>(file);
    std::stringstream content;
    if (file)
        content << file.rdbuf();
    return content.str();
}

inline std::vector<unsigned char> ReadFileBytes(const std::string& path)
{
    const std::string text = ReadFileText(path);
    return std::vector<unsigned char>(text.begin(), text.end());
}

// Creates or replaces the file; false when it could not be written in full.
inline bool WriteFileText(const std::string& path, const std::string& text)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file)
        return false;
    file.write(text.data(), static_cast<std::streamsize>(text.size()));
    file.close();
    return static_cast<bool>(file);
}

template <typename Byte> inline bool WriteFileText(const std::string& path, const std::vector<Byte>& bytes)
{
    return WriteFileText(path, std::string(bytes.begin(), bytes.end()));
}

inline bool FileExists(const std::string& path) { return std::filesystem::exists(path); }
