/*
 * Seals and opens short texts with libsodium's secretbox under a per-user key kept in a key file.
 * LoadKey fetches the key once and keeps it in m_key. Seal may create the key file when it is
 * missing; Open only reads it, so opening never writes a file. A sealed text is the prefix
 * followed by standard base64 of the nonce and then the MAC and ciphertext. Open reverses those
 * steps and gives "" at any step that does not match.
 */
#include "source/PasswordVault.h"

#include "vantor/core/Logging.h"
#include "vantor/platform/UserKeyFile.h"

#include <sodium.h>
#include <vector>

namespace
{
const char* const kPrefix = "v1:";
// The length of kPrefix; Open compares just this many leading characters.
const size_t kPrefixLength = 3;

bool SodiumReady()
{
    // The function-local static runs sodium_init only on the first call, and later calls reuse its
    // result; a negative result means no key is ever loaded.
    static const bool ready = sodium_init() >= 0;
    return ready;
}
}  // namespace

PasswordVault::PasswordVault(std::string keyFilePath) : m_keyFilePath(std::move(keyFilePath)) {}

std::string PasswordVault::DefaultKeyFilePath()
{
    const std::string dir = GetUserConfigDirectory("quillmoor");
    return dir.empty() ? std::string() : dir + "/save.key";
}

bool PasswordVault::LoadKey(bool createWhenMissing)
{
    // A key already held is kept for the object's life, so after one success the file is not read
    // again.
    if (!m_key.empty())
        return true;
    if (m_keyFilePath.empty() || !SodiumReady())
        return false;
    std::vector<unsigned char> key;
    // Only a file of exactly the secretbox key size reads as Ok.
    const KeyFileRead read = ReadUserKeyFile(m_keyFilePath, crypto_secretbox_KEYBYTES, key);
    if (read != KeyFileRead::Ok)
    {
        if (!createWhenMissing)
            return false;
        // Kept in place, a damaged key would stop every later password from being saved.
        if (read == KeyFileRead::Damaged && MoveUserKeyFileAside(m_keyFilePath))
            DebugLog("The password key file was damaged; moved it aside to %s.damaged", m_keyFilePath.c_str());
        // A fresh random key of the secretbox key size.
        key.resize(crypto_secretbox_KEYBYTES);
        randombytes_buf(key.data(), key.size());
        // Another run may have created it meanwhile: whatever is on disk wins.
        if (!CreateUserKeyFile(m_keyFilePath, key) &&
            ReadUserKeyFile(m_keyFilePath, crypto_secretbox_KEYBYTES, key) != KeyFileRead::Ok)
            return false;
    }
    // m_key keeps the raw key bytes in a std::string; Seal and Open pass them to libsodium as
    // unsigned char.
    m_key.assign(key.begin(), key.end());
    // Wipes the local copy so the key bytes stay only in m_key.
    sodium_memzero(key.data(), key.size());
    return true;
}

std::string PasswordVault::Seal(const std::string& plain)
{
    // An empty text seals to "", which is also what Open returns for "", so an empty password
    // round-trips.
    if (plain.empty())
        return "";
    if (!LoadKey(true))
    {
        DebugLog("Unable to create the password key; the password is not saved");
        return "";
    }
    // Nonce, MAC, then ciphertext: a 10-byte password gives 24 + 16 + 10 = 50 bytes.
    std::vector<unsigned char> box(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + plain.size());
    unsigned char* nonce = box.data();
    // A fresh nonce for each call, so sealing the same text twice gives different output.
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(box.data() + crypto_secretbox_NONCEBYTES,
                          reinterpret_cast<const unsigned char*>(plain.data()), plain.size(), nonce,
                          reinterpret_cast<const unsigned char*>(m_key.data()));
    // The encoded length counts a NUL terminator: 50 bytes give 68 characters plus 1.
    std::string text(sodium_base64_ENCODED_LEN(box.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
    sodium_bin2base64(&text[0], text.size(), box.data(), box.size(), sodium_base64_VARIANT_ORIGINAL);
    text.resize(text.size() - 1);  // the encoder's terminator
    return kPrefix + text;
}

std::string PasswordVault::Open(const std::string& sealed)
{
    // A text shorter than the prefix, such as "" or "v1", fails the compare. Passing false means
    // opening never creates a key.
    if (sealed.compare(0, kPrefixLength, kPrefix) != 0 || !LoadKey(false))
        return "";
    const std::string encoded = sealed.substr(kPrefixLength);
    // Decoded bytes never outnumber the characters, so this buffer is large enough.
    std::vector<unsigned char> box(encoded.size() + 1);
    size_t boxLength = 0;
    // No characters are given to ignore, so any stray character fails the decode.
    if (sodium_base642bin(box.data(), box.size(), encoded.data(), encoded.size(), nullptr, &boxLength, nullptr,
                          sodium_base64_VARIANT_ORIGINAL) != 0 ||
        boxLength < crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES)
        return "";
    std::string plain(boxLength - crypto_secretbox_NONCEBYTES - crypto_secretbox_MACBYTES, '\0');
    // The MAC is checked first; a wrong key or altered bytes give nonzero. The nonce is read from
    // the start of box.
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(&plain[0]),
                                   box.data() + crypto_secretbox_NONCEBYTES, boxLength - crypto_secretbox_NONCEBYTES,
                                   box.data(), reinterpret_cast<const unsigned char*>(m_key.data())) != 0)
        return "";
    return plain;
}
