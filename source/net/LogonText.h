#pragma once

// The logon text the client answers the server's logon prompt with. It carries the account name and password
// when the account box is ticked: it is never written to any log.

#include <cstdint>
#include <string>

struct LogonDetails
{
    bool accountBox = false;
    std::string accountName;
    std::string accountPassword;
    std::string requestedName;
    float gameVersion = 0.0f;
    uint32_t volumeHash = 0;
    uint32_t adapterHash = 0;
    int32_t platformId = 0;
    float deviceVersion = 0.0f;
    std::string country;
    bool reconnecting = false;
};

std::string BuildLogonText(const LogonDetails& details);
