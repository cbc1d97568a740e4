#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "vantor/net/NetSocket.h"

// Appends the bytes URL-encoded: ASCII letters and digits unchanged, a space as "+", every other byte as "%"
// and two upper-case hex digits. Length -1 reads up to the terminating 0.
void UrlEncode(const char* data, int32_t length, std::string& output);
void AppendHexByte(uint8_t byte, std::string& output);
// Splits "http://www.host:8080/dir/file" into host "host", port 8080 (80 when none) and path "dir/file".
void SplitUrl(const std::string& url, std::string& host, std::string& path, int32_t& port);
// The text before the first "/", or the whole text.
std::string TextBeforeSlash(const std::string& text);

// An HTTP/1.0 GET or form POST over a non-blocking socket, polled once per frame with Update until it is
// Finished or Failed. The body goes to memory (GetBody) or into an output file.
class NetHTTP
{
public:
    enum State
    {
        Idle = 0,
        Active = 1,
        Finished = 2,
        Failed = 4
    };
    enum Error
    {
        None = 0,
        // Host not resolved, no socket, a host or path with control characters, no reply header, or a reply
        // cut short (closed before its Content-Length, or reset before its end).
        ConnectFailed = 1,
        TimedOut = 2,   // no byte sent or received for the idle time-out
        FileError = 3,  // output file not opened, or a short write
        NotFound = 4,   // status 404
        // Any other status of 400 or above, a 3xx that is not followed, or a status line that cannot be read.
        BadStatus = 5,
        TooManyRedirects = 6,
        TooLarge = 7,  // a reply kept in memory grew past kMaxMemoryReply
    };

    static constexpr int32_t kIdleTimeoutMs = 15000;
    static constexpr uint32_t kPollIntervalMs = 333;
    static constexpr int kMaxRedirects = 5;
    static constexpr const char* kEndMarker = "QVENDMARKERBS1001";
    static constexpr size_t kEndMarkerLength = 17;
    // The most a reply kept in memory may hold (header and body each).
    static constexpr size_t kMaxMemoryReply = 16 * 1024 * 1024;

    NetHTTP();
    virtual ~NetHTTP();

    void SetTarget(const std::string& host, int32_t port, const std::string& path);
    void AppendFormField(const std::string& name, const char* value, int32_t valueLength = -1);
    void AppendFormField(const std::string& name, const std::string& value);
    bool OpenOutputFile(const std::string& fileName);
    bool Start();
    void Update();
    void Reset(bool clearFormData);
    void Fail(Error error);

    // The body followed by one 0 byte once finished in memory; null when there is none.
    const uint8_t* GetBody() const;
    // Bytes written to the output file when one is or was used, else the body size without its 0 byte.
    int32_t GetReceivedByteCount() const;

    State GetState() const { return m_state; }
    Error GetError() const { return m_error; }
    int32_t GetContentLength() const { return m_contentLength; }
    const std::string& GetHeaderText() const { return m_header; }
    const std::string& GetHost() const { return m_host; }
    const std::string& GetPath() const { return m_path; }
    int32_t GetPort() const { return m_port; }
    const std::string& GetFormData() const { return m_formData; }
    int GetRedirectCount() const { return m_redirectCount; }
    std::string BuildRequest() const;

    NetHTTP(const NetHTTP&) = delete;
    NetHTTP& operator=(const NetHTTP&) = delete;

private:
    bool StartRequest();
    void PollStep();
    // False when the reply was redirected or failed, so the poll step stops.
    bool HandleReplyHeader();
    // True when it started a new request for a usable "Location"; false (and failed) otherwise.
    bool FollowRedirect(const std::string& location);
    void Complete();
    bool WriteToFile(const uint8_t* data, size_t size);
    void CloseAndDeleteOutputFile();

    std::string m_host;
    std::string m_path;
    int32_t m_port = 80;
    NetSocket m_socket;
    State m_state = Idle;
    Error m_error = None;
    std::vector<uint8_t> m_body;
    std::string m_header;
    size_t m_bodyStart = 0;  // where the body starts in the received bytes
    int32_t m_contentLength = 0;
    std::string m_formData;
    uint32_t m_nextPollTime = 0;
    int32_t m_idleTimeoutMs = kIdleTimeoutMs;
    int32_t m_bytesWritten = 0;
    std::string m_outputFileName;
    FILE* m_outputFile = nullptr;
    bool m_usedFile = false;
    int m_redirectCount = 0;
};
