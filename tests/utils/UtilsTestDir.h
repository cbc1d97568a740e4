#pragma once

#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

// A fresh temporary directory for one test, removed with its files afterwards.
class UtilsTestDir {
public:
  UtilsTestDir() {
    char pattern[] = "/tmp/vantor_utils_XXXXXX";
    char* made = mkdtemp(pattern);
    EXPECT_TRUE(made != nullptr);
    if (made) m_path = made;
  }
  ~UtilsTestDir() {
    if (!m_path.empty()) {
      std::string command = "rm -rf '" + m_path + "'";
      if (system(command.c_str()) != 0) ADD_FAILURE() << "could not remove " << m_path;
    }
  }
  std::string Path(const std::string& name) const { return m_path + "/" + name; }

private:
  std::string m_path;
};
