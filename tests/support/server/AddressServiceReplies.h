#pragma once

// The address service's side of the exchange, written from the protocol: the request the client must send and
// the replies the service may give.

#include <cstdint>
#include <string>

extern const char* const kAddressServicePath;
// The 17 bytes that end a reply without Content-Length.
extern const char* const kReplyEndMarker;

// The exact request the client sends for a service reached as host.
std::string ExpectedAddressRequest(const std::string& host);
// "server|host\nport|N\nmaint|text\n".
std::string AddressServiceBody(const std::string& server, uint32_t port, const std::string& maint = "");
// A 200 reply with a Content-Length header, as the content host serves files.
std::string OkReply(const std::string& body);
// A 200 reply: with a Content-Length header, or without one and ended by the end marker.
std::string AddressServiceReply(const std::string& body, bool withContentLength = true);
// Any other status, with a Content-Length.
std::string StatusReply(int status, const std::string& body);
