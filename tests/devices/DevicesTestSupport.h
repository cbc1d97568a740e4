/*
 * LogCapture points debugger output at one static string for as long as it exists and puts the
 * previous sink back when destroyed. DevicesTestDir makes a unique folder under /tmp and removes
 * it, with its files, when destroyed. All LogCapture objects share the same text, so making a new
 * one clears what an earlier one collected.
 */
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "core/Logging.h"

// Collects every debugger-output line while it exists.
class LogCapture
{
public:
    LogCapture()
    {
        Text().clear();
        // Keeps the sink that was installed before, so the destructor can restore it.
        m_previous = SetDebugOutputSink(&LogCapture::Sink);
    }
    ~LogCapture() { SetDebugOutputSink(m_previous); }

    const std::string& Get() const { return Text(); }
    // Matches the given text followed by a newline anywhere in the log, so Has("ok") is also true
    // for "not ok\n".
    bool Has(const std::string& line) const { return Text().find(line + "\n") != std::string::npos; }
    void Clear() { Text().clear(); }

private:
    static std::string& Text()
    {
        static std::string text;
        return text;
    }
    static void Sink(const char* text) { Text() += text; }

    DebugOutputSink m_previous;
};

// A fresh temporary directory for one test, removed with its files afterwards.
class DevicesTestDir
{
public:
    DevicesTestDir()
    {
        char pattern[] = "/tmp/vantor_devices_XXXXXX";
        // mkdtemp fills in the XXXXXX part of pattern and returns null if no folder could be made.
        char* made = mkdtemp(pattern);
        EXPECT_TRUE(made != nullptr);
        if (made)
            m_path = std::string(made) + "/";
    }
    ~DevicesTestDir()
    {
        std::error_code ignored;
        // The path is empty when mkdtemp failed, and then nothing is removed.
        if (!m_path.empty())
            std::filesystem::remove_all(m_path, ignored);
    }
    // Ends in "/".
    const std::string& Path() const { return m_path; }
    std::string Path(const std::string& name) const { return m_path + name; }

private:
    std::string m_path;
};
