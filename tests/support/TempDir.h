#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/FileText.h"

// A fresh private directory for one test, removed with its files at the end of the scope.
class TempDir
{
public:
    TempDir()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "vantor_test_XXXXXX").string();
        char* made = mkdtemp(pattern.data());
        EXPECT_TRUE(made != nullptr) << "no temporary directory";
        if (made)
            m_path = made;
    }
    ~TempDir()
    {
        if (m_path.empty())
            return;
        std::error_code error;
        std::filesystem::remove_all(m_path, error);
        if (error)
            ADD_FAILURE() << "could not remove " << m_path << ": " << error.message();
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    // The directory without a trailing "/" (empty when it could not be made).
    const std::string& Path() const { return m_path; }
    // The directory ending in "/" (empty when it could not be made).
    std::string Dir() const { return m_path.empty() ? std::string() : m_path + "/"; }
    std::string Path(const std::string& name) const { return m_path + "/" + name; }

    // Writes a file in the directory; returns its path.
    std::string Write(const std::string& name, const std::string& text) const
    {
        const std::string path = Path(name);
        EXPECT_TRUE(WriteFileText(path, text)) << "could not write " << path;
        return path;
    }
    template <typename Byte> std::string Write(const std::string& name, const std::vector<Byte>& bytes) const
    {
        return Write(name, std::string(bytes.begin(), bytes.end()));
    }

private:
    std::string m_path;
};
