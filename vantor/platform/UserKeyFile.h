#pragma once

#include <string>
#include <vector>

// A small secret of the current user kept in a file only that user can read (mode 0600, folder 0700).
// The folder is $XDG_CONFIG_HOME/<appFolder>, or ~/.config/<appFolder> when the variable is unset.
std::string GetUserConfigDirectory(const std::string& appFolder);

// Reads the key file; true only when it holds exactly `size` bytes.
bool ReadUserKeyFile(const std::string& path, size_t size, std::vector<unsigned char>& key);

// Creates the key file with the given bytes, never replacing an existing one.
bool CreateUserKeyFile(const std::string& path, const std::vector<unsigned char>& key);
