#pragma once

#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "common/ByteIO.h"
#include "core/Logging.h"

// Private to this test program (internal linkage), so shared test code may use the same names.
namespace
{

// A fresh directory under the system temp directory, removed with the object.
class ScratchDir
{
public:
    ScratchDir()
    {
        std::random_device random;
        const auto base = std::filesystem::temp_directory_path();
        for (int attempt = 0; attempt < 100 && m_path.empty(); ++attempt)
        {
            const auto candidate = base / ("vantor_files_" + std::to_string(random()) + std::to_string(random()));
            std::error_code ec;
            if (std::filesystem::create_directory(candidate, ec))
                m_path = candidate;
        }
    }
    ~ScratchDir()
    {
        std::error_code ec;
        if (!m_path.empty())
            std::filesystem::remove_all(m_path, ec);
    }
    // Directory path ending in "/".
    std::string Dir() const { return m_path.string() + "/"; }
    std::string Path(const std::string& name) const { return (m_path / name).string(); }
    void Write(const std::string& name, const std::vector<uint8_t>& bytes) const
    {
        WriteFileBytes(Path(name), bytes, nullptr);
    }
    void Write(const std::string& name, const std::string& text) const
    {
        Write(name, std::vector<uint8_t>(text.begin(), text.end()));
    }

private:
    std::filesystem::path m_path;
};

// Collects every debugger-output line while alive.
class LogCapture
{
public:
    LogCapture() { m_previous = SetDebugOutputSink(&LogCapture::Sink); Text().clear(); }
    ~LogCapture() { SetDebugOutputSink(m_previous); }
    const std::string& All() const { return Text(); }
    bool Contains(const std::string& line) const { return Text().find(line + "\n") != std::string::npos; }

private:
    static std::string& Text()
    {
        static std::string text;
        return text;
    }
    static void Sink(const char* text) { Text() += text; }
    DebugOutputSink m_previous = nullptr;
};

inline std::vector<uint8_t> Bytes(const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); }

} // namespace
