/*
 * Builds the exact bytes of the address service exchange as strings, so that a test server can
 * compare the client's request and send replies in each framing the client must handle.
 */
#include "tests/support/server/AddressServiceReplies.h"

const char* const kAddressServicePath = "/quillmoor/server_data.php";
const char* const kReplyEndMarker = "QVENDMARKERBS1001";

std::string ExpectedAddressRequest(const std::string& host)
{
    // The Content-Length of 31 is the byte count of the fixed form body at the end. The request's
    // lines end in a bare \n, while every reply below uses \r\n.
    return std::string("POST ") + kAddressServicePath + " HTTP/1.0\nAccept: */*\nHost: " + host +
           "\nContent-Type: application/x-www-form-urlencoded\nContent-Length: 31\n\nversion=0%2E01&platform=0&api=1";
}

std::string AddressServiceBody(const std::string& server, uint32_t port, const std::string& maint)
{
    return "server|" + server + "\nport|" + std::to_string(port) + "\nmaint|" + maint + "\n";
}

std::string OkReply(const std::string& body)
{
    return "HTTP/1.0 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

std::string AddressServiceReply(const std::string& body, bool withContentLength)
{
    if (withContentLength)
        return OkReply(body);
    // With no Content-Length header, only kReplyEndMarker, appended straight after the body, shows
    // where the body ends.
    return "HTTP/1.0 200 OK\r\n\r\n" + body + kReplyEndMarker;
}

std::string StatusReply(int status, const std::string& body)
{
    // Every status code gets the same reason phrase.
    return "HTTP/1.0 " + std::to_string(status) + " Status\r\nContent-Length: " + std::to_string(body.size()) +
           "\r\n\r\n" + body;
}
