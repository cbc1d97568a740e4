#pragma once

#include <string>
#include <vector>

// A small secret of the current user kept in a file only that user can read (mode 0600, folder 0700).
// The folder is $XDG_CONFIG_HOME/<appFolder>, or ~/.config/<appFolder> when the variable is unset.
std::string GetUserConfigDirectory(const std::string& appFolder);

enum class KeyFileRead
{
    Ok,       // exactly the expected number of bytes
    Missing,  // no such file
    Damaged,  // there, but of another size or unreadable
};

// Reads the key file; the key is filled only when the result is Ok.
KeyFileRead ReadUserKeyFile(const std::string& path, size_t size, std::vector<unsigned char>& key);

// Moves a damaged key file aside to path + ".damaged", replacing an older one.
bool MoveUserKeyFileAside(const std::string& path);

// Creates the key file with the given bytes, never replacing an existing one. The file appears whole (written
// and synced under another name, then linked into place) or not at all.
bool CreateUserKeyFile(const std::string& path, const std::vector<unsigned char>& key);
