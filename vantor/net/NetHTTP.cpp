#include "vantor/net/NetHTTP.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <utility>

#include "vantor/core/LineReader.h"
#include "vantor/core/TextUtils.h"
#include "vantor/platform/PlatformServices.h"

namespace
{

bool HasControlCharacters(const std::string& text)
{
    return std::any_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 32 || c == 0x7F; });
}

// Position of the first occurrence of pattern at or after from, or npos.
size_t FindInBuffer(const std::vector<uint8_t>& buffer, size_t from, const char* pattern)
{
    size_t length = strlen(pattern);
    if (from > buffer.size())
        return std::string::npos;
    auto found =
        std::search(buffer.begin() + static_cast<std::ptrdiff_t>(from), buffer.end(), pattern, pattern + length);
    if (found == buffer.end())
        return std::string::npos;
    return static_cast<size_t>(found - buffer.begin());
}

// The value of the first header line with that name (given in lower case; names are matched without regard
// to case), without the spaces around it; "" when there is none. The status line is not a header line.
std::string FindHeaderValue(const std::string& header, const std::string& lowerName)
{
    LineReader lines(header);
    std::string_view line;
    lines.Next(line);
    while (lines.Next(line))
    {
        const size_t colon = line.find(':');
        if (colon == std::string_view::npos || !EqualsIgnoringCase(line.substr(0, colon), lowerName))
            continue;
        const size_t first = line.find_first_not_of(" \t", colon + 1);
        if (first == std::string_view::npos)
            return "";
        const size_t last = line.find_last_not_of(" \t");
        return std::string(line.substr(first, last - first + 1));
    }
    return "";
}

// The content length of the header into length (the largest int64 when beyond it); false when the header gives
// none or no number. A length of 0 is given: the body is empty.
bool FindContentLength(const std::string& header, int64_t& length)
{
    length = 0;
    std::string value = FindHeaderValue(header, "content-length");
    if (value.empty() || value.find_first_not_of("0123456789") != std::string::npos)
        return false;
    for (char digit : value)
    {
        if (length > (INT64_MAX - 9) / 10)
        {
            length = INT64_MAX;
            return true;
        }
        length = length * 10 + (digit - '0');
    }
    return true;
}

// The status of a line "HTTP/<version> <three digits>[ <reason>]"; 0 when the line is not of that form.
int32_t ParseStatusLine(const std::string& header)
{
    std::string line = header.substr(0, header.find('\n'));
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    if (line.compare(0, 5, "HTTP/") != 0)
        return 0;
    size_t space = line.find(' ');
    if (space == std::string::npos || line.size() < space + 4)
        return 0;
    int32_t status = 0;
    for (size_t i = space + 1; i < space + 4; i++)
    {
        if (line[i] < '0' || line[i] > '9')
            return 0;
        status = status * 10 + (line[i] - '0');
    }
    if (line.size() > space + 4 && line[space + 4] != ' ')
        return 0;
    return status;
}

// False once the received bytes cannot be the start of an HTTP status line.
bool CouldBeHttp(const std::vector<uint8_t>& received)
{
    static const char kStart[] = "HTTP/";
    size_t count = std::min(received.size(), sizeof(kStart) - 1);
    return std::equal(received.begin(), received.begin() + static_cast<std::ptrdiff_t>(count), kStart);
}

}  // namespace

void AppendHexByte(uint8_t byte, std::string& output)
{
    static const char kDigits[] = "0123456789ABCDEF";
    output += kDigits[byte >> 4];
    output += kDigits[byte & 15];
}

void UrlEncode(const char* data, int32_t length, std::string& output)
{
    if (!data)
        return;
    size_t count = length < 0 ? strlen(data) : static_cast<size_t>(length);
    for (size_t i = 0; i < count; i++)
    {
        unsigned char c = static_cast<unsigned char>(data[i]);
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
        {
            output += static_cast<char>(c);
        }
        else if (c == ' ')
        {
            output += '+';
        }
        else
        {
            output += '%';
            AppendHexByte(c, output);
        }
    }
}

std::string TextBeforeSlash(const std::string& text)
{
    size_t slash = text.find('/');
    return slash == std::string::npos ? text : text.substr(0, slash);
}

void SplitUrl(std::string text, std::string& host, std::string& path, int32_t& port)
{
    port = 80;
    ReplaceAll("http://", "", text);
    if (StartsWithText(text, "www."))
        ReplaceAll("www.", "", text);

    size_t slash = text.find('/');
    size_t colon = text.find(':');
    if (colon != std::string::npos && (slash == std::string::npos || colon < slash))
    {
        size_t digitsEnd = colon + 1;
        while (digitsEnd < text.size() && text[digitsEnd] >= '0' && text[digitsEnd] <= '9')
            digitsEnd++;
        port = ParseIntText(text.substr(colon + 1, digitsEnd - colon - 1));
        text.erase(colon, digitsEnd - colon);
    }

    host = TextBeforeSlash(text);
    path = host.size() < text.size() ? text.substr(host.size() + 1) : "";
}

NetHTTP::NetHTTP() { Reset(true); }

NetHTTP::~NetHTTP() { CloseAndDeleteOutputFile(); }

void NetHTTP::SetTarget(const std::string& host, int32_t port, const std::string& path)
{
    m_host = host;
    m_port = port;
    m_path = path;
}

void NetHTTP::AppendFormField(const std::string& name, const char* value, int32_t valueLength)
{
    if (!m_formData.empty())
        m_formData += '&';
    UrlEncode(name.data(), static_cast<int32_t>(name.size()), m_formData);
    m_formData += '=';
    UrlEncode(value ? value : "", value ? valueLength : 0, m_formData);
}

void NetHTTP::AppendFormField(const std::string& name, const std::string& value)
{
    AppendFormField(name, value.data(), static_cast<int32_t>(value.size()));
}

bool NetHTTP::OpenOutputFile(const std::string& fileName)
{
    CloseAndDeleteOutputFile();
    m_outputFileName = fileName;
    m_fileHash.Reset();
    m_outputFile = fopen(fileName.c_str(), "wb");
    if (!m_outputFile)
    {
        Fail(FileError);
        return false;
    }
    m_usedFile = true;
    return true;
}

std::string NetHTTP::BuildRequest() const
{
    std::string path = m_path;
    ReplaceAll(" ", "+", path);
    std::string request = m_formData.empty() ? "GET" : "POST";
    request += " /" + path + " HTTP/1.0\n";
    request += "Accept: */*\n";
    request += "Host: " + m_host + "\n";
    if (!m_formData.empty())
    {
        request += "Content-Type: application/x-www-form-urlencoded\n";
        request += "Content-Length: " + std::to_string(m_formData.size()) + "\n";
    }
    request += "\n";
    return request;
}

bool NetHTTP::Start()
{
    m_redirectCount = 0;
    return StartRequest();
}

bool NetHTTP::StartRequest()
{
    m_bytesWritten = 0;
    m_fileHash.Reset();
    m_error = None;
    m_body.clear();
    m_header.clear();
    m_searchFrom = 0;
    m_contentLength = 0;
    m_hasContentLength = false;
    // A host or path with control characters would split the request or inject header lines.
    if (HasControlCharacters(m_host) || HasControlCharacters(m_path) || !m_socket.Connect(m_host, m_port))
    {
        Fail(ConnectFailed);
        return false;
    }
    m_state = Active;
    m_socket.QueueWrite(BuildRequest());
    m_socket.QueueWrite(m_formData);
    return true;
}

void NetHTTP::Update()
{
    m_socket.Update();
    if (m_state != Active)
        return;
    ProcessReceived();
    if (m_state == Active && m_socket.GetIdleMs() > static_cast<uint32_t>(m_idleTimeoutMs))
        Fail(TimedOut);
}

void NetHTTP::ProcessReceived()
{
    if (m_header.empty() && !TakeReplyHeader())
        return;
    if (m_outputFile)
        ProcessFileBody();
    else
        ProcessMemoryBody();
}

bool NetHTTP::TakeReplyHeader()
{
    std::vector<uint8_t>& received = m_socket.GetIncoming();
    if (!CouldBeHttp(received))
    {
        Fail(BadStatus);
        return false;
    }
    // The header ends at the first blank line, whichever line ends it uses; found the same however the bytes
    // were split into reads.
    size_t end = std::string::npos;
    const size_t crlf = FindInBuffer(received, m_searchFrom, "\r\n\r\n");
    if (crlf != std::string::npos)
        end = crlf + 4;
    const size_t lf = FindInBuffer(received, m_searchFrom, "\n\n");
    if (lf != std::string::npos && lf + 2 < end)
        end = lf + 2;
    if (end == std::string::npos)
    {
        // The next search starts where a marker cut by the end of this read would begin.
        m_searchFrom = received.size() - std::min<size_t>(received.size(), 3);
        if (static_cast<int64_t>(received.size()) > kMaxMemoryReply)
            Fail(TooLarge);
        else if (m_socket.IsPeerClosed())
            Complete();  // closed before any header: ConnectFailed
        return false;
    }
    m_header.assign(received.begin(), received.begin() + static_cast<std::ptrdiff_t>(end));
    received.erase(received.begin(), received.begin() + static_cast<std::ptrdiff_t>(end));
    m_searchFrom = 0;
    return HandleReplyHeader();
}

void NetHTTP::ProcessFileBody()
{
    std::vector<uint8_t>& received = m_socket.GetIncoming();
    // Every byte before a close was read before the close was noted, so a body short of its end now stays short.
    const bool closed = m_socket.IsPeerClosed();
    if (m_hasContentLength)
    {
        const size_t count = static_cast<size_t>(
            std::min<int64_t>(static_cast<int64_t>(received.size()), m_contentLength - m_bytesWritten));
        const bool written = WriteToFile(received.data(), count);
        received.clear();
        if (!written)
            return;
        if (m_bytesWritten >= m_contentLength)
            Complete();
        else if (closed)
            Fail(ConnectFailed);
        return;
    }

    // No length: the body ends with the end marker, or when the server closes the connection in order. A reset
    // before the marker cuts the body short.
    const size_t marker = FindInBuffer(received, 0, kEndMarker);
    if (marker == std::string::npos && m_socket.IsPeerReset())
    {
        Fail(ConnectFailed);
        return;
    }
    const bool ended = marker != std::string::npos || closed;
    // Hold back what could be the start of a marker that is still arriving.
    const size_t keep = marker != std::string::npos ? marker
                        : ended                     ? received.size()
                                                    : received.size() - std::min(received.size(), kEndMarkerLength - 1);
    if (m_bytesWritten + static_cast<int64_t>(keep) > kMaxFileReply)
    {
        Fail(TooLarge);
        return;
    }
    if (!WriteToFile(received.data(), keep))
        return;
    received.erase(received.begin(), received.begin() + static_cast<std::ptrdiff_t>(keep));
    if (ended)
        Complete();
}

void NetHTTP::ProcessMemoryBody()
{
    const std::vector<uint8_t>& received = m_socket.GetIncoming();
    const bool closed = m_socket.IsPeerClosed();
    if (m_hasContentLength)
    {
        // The announced length was within the cap: the body is complete once that much is in.
        if (static_cast<int64_t>(received.size()) >= m_contentLength)
            Complete();
        else if (closed)
            Fail(ConnectFailed);
        return;
    }

    const size_t marker = FindInBuffer(received, m_searchFrom, kEndMarker);
    if (marker != std::string::npos)
    {
        if (static_cast<int64_t>(marker) > kMaxMemoryReply)
            Fail(TooLarge);
        else
            Complete();
        return;
    }
    // Even a marker that starts in the last bytes would leave a body past the cap.
    if (static_cast<int64_t>(received.size()) > kMaxMemoryReply + static_cast<int64_t>(kEndMarkerLength) - 1)
    {
        Fail(TooLarge);
        return;
    }
    if (m_socket.IsPeerReset())
    {
        Fail(ConnectFailed);
        return;
    }
    m_searchFrom = received.size() - std::min(received.size(), kEndMarkerLength - 1);
    if (closed)
    {
        if (static_cast<int64_t>(received.size()) > kMaxMemoryReply)
            Fail(TooLarge);
        else
            Complete();
    }
}

bool NetHTTP::HandleReplyHeader()
{
    m_hasContentLength = FindContentLength(m_header, m_contentLength);
    int32_t status = ParseStatusLine(m_header);

    if (status == 301 || status == 302)
    {
        FollowRedirect(FindHeaderValue(m_header, "location"));
        return false;
    }
    if (status == 404)
    {
        Fail(NotFound);
        return false;
    }
    // Only 1xx and 2xx replies carry the body asked for; other redirects are not followed.
    if (status < 100 || status >= 300)
    {
        Fail(BadStatus);
        return false;
    }
    // Refused before a byte of the body is read.
    if (m_contentLength > (m_outputFile ? kMaxFileReply : kMaxMemoryReply))
    {
        Fail(TooLarge);
        return false;
    }
    return true;
}

bool NetHTTP::FollowRedirect(std::string location)
{
    std::string host, path;
    int32_t port = 80;
    // A location may be as long as the header: moved, not copied.
    SplitUrl(std::move(location), host, path, port);
    if (host.empty() || port <= 0 || port > 65535)
    {
        Fail(BadStatus);
        return false;
    }
    if (m_redirectCount >= kMaxRedirects)
    {
        Fail(TooManyRedirects);
        return false;
    }
    int redirects = m_redirectCount + 1;
    std::string fileName = m_outputFileName;
    Reset(false);  // deletes a partly written file
    m_redirectCount = redirects;
    if (!fileName.empty() && !OpenOutputFile(fileName))
        return false;
    SetTarget(host, port, path);
    StartRequest();
    return true;
}

void NetHTTP::Complete()
{
    if (m_header.empty())
    {
        Fail(ConnectFailed);
        return;
    }
    if (m_outputFile)
    {
        // The finished file stays on disk. Closing writes what was still buffered: a failure there leaves the
        // file short of what was counted and hashed.
        const bool closed = fclose(m_outputFile) == 0;
        m_outputFile = nullptr;
        if (!closed)
        {
            DeleteLocalFile(m_outputFileName, false);
            Fail(FileError);
            return;
        }
    }
    else
    {
        const std::vector<uint8_t>& received = m_socket.GetIncoming();
        size_t end = received.size();
        if (m_hasContentLength)
        {
            end = std::min(end, static_cast<size_t>(m_contentLength));
        }
        else
        {
            size_t marker = FindInBuffer(received, m_searchFrom, kEndMarker);
            if (marker != std::string::npos)
                end = marker;
        }
        m_body.reserve(end + 1);
        m_body.assign(received.begin(), received.begin() + static_cast<std::ptrdiff_t>(end));
        m_body.push_back(0);
    }
    m_state = Finished;
    m_socket.Close();
}

bool NetHTTP::WriteToFile(const uint8_t* data, size_t size)
{
    if (size == 0)
        return true;
    size_t written = fwrite(data, 1, size, m_outputFile);
    m_bytesWritten += static_cast<int64_t>(written);
    m_fileHash.Add(data, written);
    if (written != size)
    {
        Fail(FileError);
        return false;
    }
    return true;
}

void NetHTTP::Reset(bool clearFormData)
{
    CloseAndDeleteOutputFile();
    m_socket.Close();
    m_state = Idle;
    m_error = None;
    m_idleTimeoutMs = kIdleTimeoutMs;
    m_contentLength = 0;
    m_hasContentLength = false;
    m_body.clear();
    m_header.clear();
    m_searchFrom = 0;
    m_path.clear();
    if (clearFormData)
        m_formData.clear();
    m_bytesWritten = 0;
    m_fileHash.Reset();
    m_outputFileName.clear();
    m_usedFile = false;
    m_redirectCount = 0;
}

void NetHTTP::Fail(Error error)
{
    m_error = error;
    m_state = Failed;
    m_socket.Close();
    // A failed transfer leaves no partial or error-page file behind.
    CloseAndDeleteOutputFile();
}

const uint8_t* NetHTTP::GetBody() const { return m_body.empty() ? nullptr : m_body.data(); }

int64_t NetHTTP::GetReceivedByteCount() const
{
    if (m_usedFile)
        return m_bytesWritten;
    if (m_state == Active && !m_header.empty())
        return static_cast<int64_t>(m_socket.GetIncoming().size());
    return m_body.empty() ? 0 : static_cast<int64_t>(m_body.size() - 1);
}

void NetHTTP::CloseAndDeleteOutputFile()
{
    if (!m_outputFile)
        return;
    fclose(m_outputFile);
    m_outputFile = nullptr;
    DeleteLocalFile(m_outputFileName, false);
}
