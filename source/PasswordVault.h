#pragma once

#include <string>

// Seals the account password for "save.dat" with a secret key of the current user, so the file never holds
// it as readable text. A sealed value is "v1:" + base64(nonce + ciphertext). A value that cannot be opened
// (another user, another machine, a lost key file) opens as the empty text.
class PasswordVault
{
public:
    // The key lives in `keyFilePath`; it is created on the first Seal when missing.
    explicit PasswordVault(std::string keyFilePath);

    // $XDG_CONFIG_HOME/quillmoor/save.key (or ~/.config/quillmoor/save.key).
    static std::string DefaultKeyFilePath();

    // The sealed form; "" for an empty text or when no key can be had (the password is then not saved).
    std::string Seal(const std::string& plain);

    // The plain text of a sealed value, or "" when it cannot be opened.
    std::string Open(const std::string& sealed);

private:
    bool LoadKey(bool createWhenMissing);

    std::string m_keyFilePath;
    std::string m_key;
};
