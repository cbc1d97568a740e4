/*
 * Sends debug output into one static string while the object lives, then restores the previous
 * sink; both construction and destruction clear the error flag, and copying is deleted so the old
 * sink is restored only once.
 */
#pragma once

#include <string>

#include "core/Logging.h"

// Captures the debugger output while alive and clears the error flag.
class LogCapture {
 public:
  LogCapture() {
    Text().clear();
    m_previous = SetDebugOutputSink(&LogCapture::Sink);
    SetErrorOccurred(false);
  }
  ~LogCapture() {
    SetDebugOutputSink(m_previous);
    SetErrorOccurred(false);
  }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::string& Output() const { return Text(); }
  bool Contains(const std::string& part) const { return Text().find(part) != std::string::npos; }
  void Clear() { Text().clear(); }

 private:
  // The text is a function-local static so the static Sink callback can reach it; every capture
  // shares this one buffer.
  static std::string& Text() {
    static std::string text;
    return text;
  }
  static void Sink(const char* text) { Text() += text; }

  DebugOutputSink m_previous;
};
