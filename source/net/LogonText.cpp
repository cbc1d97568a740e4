/*
 * Builds the logon answer as "key|value\n" lines in a fixed order. The account, hash2 and
 * reconnect lines are added only when their conditions hold.
 */
#include "source/net/LogonText.h"

#include <sstream>

#include "vantor/platform/PlatformState.h"

namespace
{
const int32_t kProtocolVersion = 1;

// A float as a Float variant shows it: six significant digits, no trailing zeros.
std::string FloatText(float value)
{
    std::ostringstream out;
    // The stream's default precision gives six significant digits: 1.5f is written as "1.5" and
    // 3.14159265f as "3.14159".
    out << value;
    return out.str();
}

std::string Line(const std::string& key, const std::string& value) { return key + "|" + value + "\n"; }
}  // namespace

std::string BuildLogonText(const LogonDetails& details)
{
    std::string text;
    if (details.accountBox)
    {
        text += Line("krellIDName", details.accountName);
        text += Line("krellIDPass", details.accountPassword);
    }
    text += Line("requestedName", details.requestedName);
    text += Line("protocol", std::to_string(kProtocolVersion));
    text += Line("game_version", FloatText(details.gameVersion));
    // The unsigned hash is written as a signed number, so 4294967295 appears as "-1".
    text += Line("hash", std::to_string(static_cast<int32_t>(details.volumeHash)));
    // Only Windows and IPhone send the adapter hash.
    if (details.platformId == PlatformId::Windows || details.platformId == PlatformId::IPhone)
        text += Line("hash2", std::to_string(static_cast<int32_t>(details.adapterHash)));
    text += Line("platformID", std::to_string(details.platformId));
    text += Line("deviceVersion", FloatText(details.deviceVersion));
    text += Line("country", details.country);
    // The line is left out, not written as "0", when not reconnecting.
    if (details.reconnecting)
        text += "reconnect|1\n";
    return text;
}
