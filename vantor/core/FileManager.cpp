/*
 * Reads whole files into new[] buffers that end in an extra 0 byte, resolving each name through a
 * fresh FileLookup, so no folder listing is kept between calls. LoadFile opens through OpenFile,
 * reads the size found by seeking and, when asked, replaces QVPACK data with its unpacked form.
 * UnpackQVPackBuffer checks the header sizes before InflateToBuffer allocates anything.
 */
#include "vantor/core/FileManager.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <new>

#include <zlib.h>

#include "vantor/core/ByteReader.h"
#include "vantor/core/FileLookup.h"
#include "vantor/core/Logging.h"
#include "vantor/platform/ProgramPaths.h"

namespace
{
// fopen succeeds on directories here, so only regular files (or links to them) count as files.
bool IsRegularFile(const std::string& path)
{
    std::error_code ec;
    return std::filesystem::is_regular_file(std::filesystem::path(path), ec);
}

// Data names were written for a file system that ignores case and accepts "\" as a separator: see FileLookup.
std::string ResolveExistingPath(const std::string& path)
{
    // Unlimited work makes Find end in Found or Missing; on Missing the name is returned
    // unchanged, so the regular-file checks that follow fail on it.
    FileLookup lookup;
    size_t work = FileLookup::kNoLimit;
    std::string found;
    return lookup.Find(path, found, work) == FileLookup::Result::Found ? found : path;
}

std::string MakePath(const std::string& fileName, bool addBasePath)
{
    // The name is appended to the program directory as is; no separator is added here.
    return addBasePath ? GetProgramDirectory() + fileName : fileName;
}
}  // namespace

FileManager::FileManager() = default;

FileManager::~FileManager() = default;

uint8_t* FileManager::LoadFile(const std::string& fileName, int32_t* sizeOut, bool addBasePath, bool unpack)
{
    if (sizeOut)
        *sizeOut = 0;
    const std::string path = MakePath(fileName, addBasePath);
    // OpenFile builds the same path itself and reports its own failure, so only the read errors
    // are reported below.
    FILE* file = OpenFile(fileName, addBasePath);
    if (!file)
        return nullptr;

    // The size must fit the int32 size output with room for the trailing 0.
    long end = -1;
    if (std::fseek(file, 0, SEEK_END) == 0)
        end = std::ftell(file);
    // Capping at INT32_MAX - 1 keeps size + 1 within int32; a failed seek or a negative ftell is
    // refused the same way.
    if (end < 0 || end > long(INT32_MAX - 1) || std::fseek(file, 0, SEEK_SET) != 0)
    {
        std::fclose(file);
        ReportError("Vantor FileManager says can't read %s", path.c_str());
        return nullptr;
    }
    const int32_t size = static_cast<int32_t>(end);

    uint8_t* data = new (std::nothrow) uint8_t[size_t(size) + 1];
    if (!data)
    {
        std::fclose(file);
        ReportError("Out of memory opening %s?", path.c_str());
        return nullptr;
    }
    // The 0 is written before reading, so a 0-byte file, which skips fread, yields a 1-byte buffer
    // holding just 0 with size 0.
    data[size] = 0;
    const size_t got = size > 0 ? std::fread(data, 1, size_t(size), file) : 0;
    std::fclose(file);
    if (got != size_t(size))
    {
        delete[] data;
        ReportError("Vantor FileManager says can't read %s", path.c_str());
        return nullptr;
    }

    if (unpack && IsQVPackData(data, size))
    {
        int32_t unpackedSize = 0;
        uint8_t* unpacked = UnpackQVPackBuffer(data, size, &unpackedSize);
        // The packed buffer is freed either way; when inflating fails after the header checks,
        // sizeOut still holds the header's unpacked size beside a null result, so callers must
        // test the pointer.
        delete[] data;
        if (sizeOut)
            *sizeOut = unpackedSize;
        if (!unpacked)
            DebugLog("Vantor FileManager says can't unpack %s", path.c_str());
        return unpacked;
    }
    if (sizeOut)
        *sizeOut = size;
    return data;
}

FILE* FileManager::OpenFile(const std::string& fileName, bool addBasePath)
{
    const std::string path = MakePath(fileName, addBasePath);
    const std::string resolved = ResolveExistingPath(path);
    FILE* file = IsRegularFile(resolved) ? std::fopen(resolved.c_str(), "rb") : nullptr;
    if (!file)
        ReportError("Vantor FileManager says can't open %s", path.c_str());
    return file;
}

bool FileManager::HasFile(const std::string& fileName, bool addBasePath)
{
    const std::string path = ResolveExistingPath(MakePath(fileName, addBasePath));
    if (!IsRegularFile(path))
        return false;
    // Opening it as well makes a file that exists but cannot be read count as absent.
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return false;
    std::fclose(file);
    return true;
}

bool IsFilePresent(const std::string& fileName) { return FileManagerInstance()->HasFile(fileName, false); }

FileBuffer::FileBuffer() = default;

FileBuffer::FileBuffer(const std::string& fileName) { Load(fileName, true); }

FileBuffer::FileBuffer(const std::string& fileName, bool addBasePath) { Load(fileName, addBasePath); }

FileBuffer::~FileBuffer() { Release(); }

bool FileBuffer::Load(const std::string& fileName, bool addBasePath)
{
    // Release runs first, so a failed reload leaves the buffer empty rather than holding the old
    // file.
    Release();
    m_data = FileManagerInstance()->LoadFile(fileName, &m_size, addBasePath, true);
    return m_data != nullptr;
}

void FileBuffer::Release()
{
    delete[] m_data;
    m_data = nullptr;
    m_size = 0;
}

bool IsQVPackData(const uint8_t* data)
{
    return data && std::strncmp(reinterpret_cast<const char*>(data), "QVPACK", 6) == 0;
}

bool IsQVPackData(const uint8_t* data, int32_t size)
{
    return data && size >= 6 && std::memcmp(data, "QVPACK", 6) == 0;
}

uint8_t* UnpackQVPackBuffer(const uint8_t* data, int32_t size, int32_t* sizeOut)
{
    if (sizeOut)
        *sizeOut = 0;
    // With kQVPackHeaderSize of 32 the header reads below stay in bounds; wrong magic is logged
    // with the same too-short message.
    if (!data || size < kQVPackHeaderSize || !IsQVPackData(data, size))
    {
        DebugLog("QVPACK data is too short (%d bytes)", size);
        return nullptr;
    }
    ByteReader header(data, size_t(size));
    header.Skip(8);
    const uint32_t packedSize = header.ReadU32();
    const uint32_t unpackedSize = header.ReadU32();
    if (unpackedSize > kQVPackMaxUnpackedSize)
    {
        DebugLog("QVPACK unpacked size %u is too large", unpackedSize);
        return nullptr;
    }
    // Worked in 64 bits so the product cannot wrap: a packed size of 100 allows at most 100 * 1032
    // + 1024 = 104224 unpacked bytes.
    if (unpackedSize > uint64_t(packedSize) * kQVPackMaxExpansion + kQVPackExpansionSlack)
    {
        DebugLog("QVPACK unpacked size %u is more than %u packed bytes can hold", unpackedSize, packedSize);
        return nullptr;
    }
    if (sizeOut)
        *sizeOut = static_cast<int32_t>(unpackedSize);
    // size is at least 32 here, so the subtraction stays non-negative; 132 bytes of data allow a
    // packed size up to 100.
    if (packedSize > uint32_t(size - kQVPackHeaderSize))
    {
        DebugLog("QVPACK packed size %u runs past the end of the data (%d bytes)", packedSize, size);
        return nullptr;
    }
    return InflateToBuffer(data + kQVPackHeaderSize, packedSize, unpackedSize);
}

uint8_t* InflateToBuffer(const uint8_t* input, uint32_t inputSize, uint32_t outputSize)
{
    if (!input || outputSize > kQVPackMaxUnpackedSize)
        return nullptr;
    z_stream stream;
    std::memset(&stream, 0, sizeof(stream));
    if (inflateInit(&stream) != Z_OK)
        return nullptr;
    // Zeroed, so bytes past a stream that ends early are defined.
    uint8_t* output = new (std::nothrow) uint8_t[size_t(outputSize) + 1]();
    if (!output)
    {
        inflateEnd(&stream);
        return nullptr;
    }
    stream.next_in = const_cast<Bytef*>(input);
    stream.avail_in = inputSize;
    stream.next_out = output;
    // The output room excludes the extra byte, so the trailing 0 is never overwritten.
    stream.avail_out = outputSize;
    int result = Z_OK;
    for (;;)
    {
        const uInt inBefore = stream.avail_in;
        const uInt outBefore = stream.avail_out;
        result = inflate(&stream, Z_NO_FLUSH);
        // Stops on an error or the stream end, when input is used up or output is full, or when a
        // call made no progress, so the loop cannot spin.
        if (result != Z_OK || stream.avail_in == 0 || stream.avail_out == 0 ||
            (stream.avail_in == inBefore && stream.avail_out == outBefore))
            break;
    }
    // With the output full and no end seen yet, the stream must still be sound: either it ends now or it has
    // more data than the header's size (which is then what the caller gets). Input that runs out first is a
    // truncated stream.
    bool ok = result == Z_STREAM_END;
    // One byte of scratch room tells the cases apart: Z_STREAM_END means the data filled the
    // buffer exactly, a further byte means the stream holds more than outputSize (kept, cut to
    // outputSize), and no progress means the input ran out.
    if (!ok && stream.avail_out == 0 && (result == Z_OK || result == Z_BUF_ERROR))
    {
        uint8_t extra = 0;
        stream.next_out = &extra;
        stream.avail_out = 1;
        result = inflate(&stream, Z_NO_FLUSH);
        ok = result == Z_STREAM_END || ((result == Z_OK || result == Z_BUF_ERROR) && stream.avail_out == 0);
    }
    inflateEnd(&stream);
    if (!ok)
    {
        delete[] output;
        return nullptr;
    }
    return output;
}
