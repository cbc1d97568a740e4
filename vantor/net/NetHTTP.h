#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "vantor/core/HashUtils.h"
#include "vantor/net/NetSocket.h"

// Appends the bytes URL-encoded: ASCII letters and digits unchanged, a space as "+", every other byte as "%"
// and two upper-case hex digits. Length -1 reads up to the terminating 0.
void UrlEncode(const char* data, int32_t length, std::string& output);
void AppendHexByte(uint8_t byte, std::string& output);
// Splits "http://www.host:8080/dir/file" into host "host", port 8080 (80 when none) and path "dir/file".
void SplitUrl(std::string text, std::string& host, std::string& path, int32_t& port);
// The text before the first "/", or the whole text.
std::string TextBeforeSlash(const std::string& text);

// An HTTP/1.0 GET or form POST over a non-blocking socket, polled once per frame with Update until it is
// Finished or Failed. The body goes to memory (GetBody) or into an output file. Each Update reads at most
// NetSocket::kReadBudget bytes and deals with them at once: a body kept in memory is held to kMaxMemoryReply as
// it arrives, and a body bound for a file goes into the file as it arrives (up to kMaxFileReply).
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
    // The one set of codes a transfer fails with, as its owner reports them ("OnError"); each means one thing.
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
        // A reply past kMaxMemoryReply in memory or past kMaxFileReply into a file; an announced one is refused
        // before its body is read.
        TooLarge = 7,
        // Set by the HTTP component: the platform gave no connection (refused, or not ready after every retry).
        LinkUnavailable = 8,
        // Set by the transfer's owner: what arrived failed the owner's check (a downloaded file of the wrong hash).
        ContentMismatch = 9,
    };

    static constexpr int32_t kIdleTimeoutMs = 15000;
    static constexpr int kMaxRedirects = 5;
    static constexpr const char* kEndMarker = "QVENDMARKERBS1001";
    static constexpr size_t kEndMarkerLength = 17;
    // The most a reply kept in memory may hold (header and body each).
    static constexpr int64_t kMaxMemoryReply = 16 * 1024 * 1024;
    // The most a body written into a file may hold: 4 GiB less one byte, the most a 32-bit count can show.
    static constexpr int64_t kMaxFileReply = 0xFFFFFFFFLL;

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

    // The body followed by one 0 byte once finished in memory; null when there is none. The body is its bytes,
    // 0 bytes among them: GetBodySize counts them all.
    const uint8_t* GetBody() const;
    size_t GetBodySize() const { return m_body.empty() ? 0 : m_body.size() - 1; }
    // The string hash (ComputeStringHash) of the bytes written to the output file so far, taken as they are
    // written, so that a finished file can be checked without reading it again.
    uint32_t GetFileHash() const { return m_fileHash.Value(); }
    // Bytes written to the output file when one is or was used; else the body bytes received so far while the
    // transfer runs, and the body size (without its 0 byte) once finished.
    int64_t GetReceivedByteCount() const;

    State GetState() const { return m_state; }
    Error GetError() const { return m_error; }
    // 0 when the reply announced none (or an empty body).
    int64_t GetContentLength() const { return m_contentLength; }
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
    // Deals with what the socket holds: the header once it is in, then the body into memory or the file.
    void ProcessReceived();
    // False while the header is incomplete, or when the reply was redirected or failed.
    bool TakeReplyHeader();
    // False when the reply was redirected or failed, so processing stops.
    bool HandleReplyHeader();
    // True when it started a new request for a usable "Location"; false (and failed) otherwise.
    bool FollowRedirect(std::string location);
    void ProcessFileBody();
    void ProcessMemoryBody();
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
    // Where the search for the end of the header, or for the end marker, goes on: the bytes before it were
    // searched already.
    size_t m_searchFrom = 0;
    int64_t m_contentLength = 0;
    // An announced length of 0 is an empty body, not the want of a length.
    bool m_hasContentLength = false;
    std::string m_formData;
    int32_t m_idleTimeoutMs = kIdleTimeoutMs;
    int64_t m_bytesWritten = 0;
    StringHasher m_fileHash;
    std::string m_outputFileName;
    FILE* m_outputFile = nullptr;
    bool m_usedFile = false;
    int m_redirectCount = 0;
};
