#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/Logging.h"

// Captures the debugger output while alive and clears the error flag.
class EntityLogCapture {
 public:
  EntityLogCapture() {
    Text().clear();
    m_previous = SetDebugOutputSink(&EntityLogCapture::Sink);
    SetErrorOccurred(false);
  }
  ~EntityLogCapture() {
    SetDebugOutputSink(m_previous);
    SetErrorOccurred(false);
  }
  EntityLogCapture(const EntityLogCapture&) = delete;
  EntityLogCapture& operator=(const EntityLogCapture&) = delete;

  const std::string& Output() const { return Text(); }
  bool Contains(const std::string& part) const { return Text().find(part) != std::string::npos; }
  size_t Count(const std::string& part) const {
    size_t n = 0;
    for (size_t at = Text().find(part); at != std::string::npos; at = Text().find(part, at + part.size())) n++;
    return n;
  }
  void Clear() { Text().clear(); }

 private:
  static std::string& Text() {
    static std::string text;
    return text;
  }
  static void Sink(const char* text) { Text() += text; }

  DebugOutputSink m_previous;
};

// A fresh temporary directory for one test, removed with its files afterwards.
class EntityTestDir {
 public:
  EntityTestDir() {
    char pattern[] = "/tmp/vantor_entity_XXXXXX";
    char* made = mkdtemp(pattern);
    EXPECT_TRUE(made != nullptr);
    if (made) m_path = made;
  }
  ~EntityTestDir() {
    std::error_code ignored;
    if (!m_path.empty()) std::filesystem::remove_all(m_path, ignored);
  }
  std::string Path(const std::string& name) const { return m_path + "/" + name; }

 private:
  std::string m_path;
};

inline std::vector<unsigned char> ReadWholeFile(const std::string& path) {
  std::vector<unsigned char> bytes;
  FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return bytes;
  unsigned char buffer[4096];
  size_t got;
  while ((got = std::fread(buffer, 1, sizeof(buffer), file)) > 0) bytes.insert(bytes.end(), buffer, buffer + got);
  std::fclose(file);
  return bytes;
}

inline void WriteWholeFile(const std::string& path, const std::vector<unsigned char>& bytes) {
  FILE* file = std::fopen(path.c_str(), "wb");
  ASSERT_TRUE(file != nullptr);
  if (!bytes.empty()) {
    ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), file), bytes.size());
  }
  std::fclose(file);
}

inline bool FileExists(const std::string& path) { return std::filesystem::exists(path); }
