#include "vantor/core/VariantDB.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

#include "vantor/core/BinaryIO.h"
#include "vantor/core/ByteReader.h"
#include "vantor/core/Logging.h"
#include "vantor/platform/ProgramPaths.h"

namespace
{

const uint32_t kFileVersion = 1;

// Save files live in the working directory, which start-up sets to the program directory.
std::string SaveDirectory() { return std::string(); }

void DeleteFileQuietly(const std::string& path) { std::remove(path.c_str()); }

void PutUint32(std::vector<uint8_t>& out, uint32_t value)
{
    for (int i = 0; i < 4; i++)
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

void PutFloat(std::vector<uint8_t>& out, float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    PutUint32(out, bits);
}

void PutBytes(std::vector<uint8_t>& out, const std::string& bytes)
{
    out.insert(out.end(), bytes.begin(), bytes.end());
}

bool IsFileKind(uint32_t kind)
{
    switch (static_cast<Variant::Kind>(kind))
    {
    case Variant::Kind::Float:
    case Variant::Kind::String:
    case Variant::Kind::Vector2:
    case Variant::Kind::Vector3:
    case Variant::Kind::Uint32:
    case Variant::Kind::Rect:
    case Variant::Kind::Int32:
        return true;
    default:
        return false;
    }
}

// int32 length, then that many bytes; 0 is the empty text. No writer makes a negative length, so one is damage,
// as is a length past the end of the file or above the longest text a file may hold.
bool ReadText(ByteReader& reader, std::string& text)
{
    const int32_t length = reader.ReadI32();
    if (reader.Failed() || length < 0 || length > kMaxFileTextLength)
        return false;
    const uint8_t* bytes = reader.Take(static_cast<size_t>(length));
    if (!bytes)
        return false;
    text.assign(reinterpret_cast<const char*>(bytes), static_cast<size_t>(length));
    return true;
}

bool ReadFloat(ByteReader& reader, float& value)
{
    value = reader.ReadF32();
    return !reader.Failed();
}

// Reads one value of a file kind into `value`; false when the file ends inside it.
bool ReadValue(ByteReader& reader, Variant::Kind kind, Variant& value)
{
    switch (kind)
    {
    case Variant::Kind::Float:
    {
        float f;
        if (!ReadFloat(reader, f))
            return false;
        value.Assign(f);
        return true;
    }
    case Variant::Kind::Uint32:
    {
        const uint32_t u = reader.ReadU32();
        if (reader.Failed())
            return false;
        value.Assign(u);
        return true;
    }
    case Variant::Kind::Int32:
    {
        const int32_t i = reader.ReadI32();
        if (reader.Failed())
            return false;
        value.Assign(i);
        return true;
    }
    case Variant::Kind::String:
    {
        std::string text;
        if (!ReadText(reader, text))
            return false;
        value.Assign(text);
        return true;
    }
    case Variant::Kind::Vector2:
    {
        Vector2 v;
        if (!ReadFloat(reader, v.x) || !ReadFloat(reader, v.y))
            return false;
        value.Assign(v);
        return true;
    }
    case Variant::Kind::Vector3:
    {
        Vector3 v;
        if (!ReadFloat(reader, v.x) || !ReadFloat(reader, v.y) || !ReadFloat(reader, v.z))
            return false;
        value.Assign(v);
        return true;
    }
    case Variant::Kind::Rect:
    {
        Rect r;
        if (!ReadFloat(reader, r.left) || !ReadFloat(reader, r.top) || !ReadFloat(reader, r.right) ||
            !ReadFloat(reader, r.bottom))
            return false;
        value.Assign(r);
        return true;
    }
    default:
        return false;
    }
}

void PutValue(std::vector<uint8_t>& out, const Variant& value)
{
    switch (value.GetKind())
    {
    case Variant::Kind::Float:
        PutFloat(out, value.GetFloat());
        break;
    case Variant::Kind::Uint32:
        PutUint32(out, value.GetUint32());
        break;
    case Variant::Kind::Int32:
        PutUint32(out, static_cast<uint32_t>(value.GetInt32()));
        break;
    case Variant::Kind::String:
        PutUint32(out, static_cast<uint32_t>(value.GetString().size()));
        PutBytes(out, value.GetString());
        break;
    case Variant::Kind::Vector2:
        PutFloat(out, value.GetVector2().x);
        PutFloat(out, value.GetVector2().y);
        break;
    case Variant::Kind::Vector3:
        PutFloat(out, value.GetVector3().x);
        PutFloat(out, value.GetVector3().y);
        PutFloat(out, value.GetVector3().z);
        break;
    case Variant::Kind::Rect:
        PutFloat(out, value.GetRect().left);
        PutFloat(out, value.GetRect().top);
        PutFloat(out, value.GetRect().right);
        PutFloat(out, value.GetRect().bottom);
        break;
    default:
        break;
    }
}

// Syncs the folder holding path, so a rename into it lasts through a power cut.
void SyncFolderOf(const std::string& path)
{
    const std::string::size_type slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    const int descriptor = open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (descriptor < 0)
        return;
    fsync(descriptor);
    close(descriptor);
}

// Writes the bytes to path + ".tmp", syncs it to disk and renames it over path; the old file stays unless all went
// well. On failure *error holds the reason (an errno value).
bool ReplaceFileWith(const std::string& path, const std::vector<uint8_t>& bytes, int* error)
{
    const std::string temporary = path + ".tmp";
    FILE* file = std::fopen(temporary.c_str(), "wb");
    if (!file)
    {
        *error = errno;
        return false;
    }
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    ok = std::fflush(file) == 0 && ok;
    ok = ok && fsync(fileno(file)) == 0;
    ok = std::fclose(file) == 0 && ok;
    if (ok)
        ok = std::rename(temporary.c_str(), path.c_str()) == 0;
    if (!ok)
        *error = errno;
    if (!ok)
        DeleteFileQuietly(temporary);
    else
        SyncFolderOf(path);
    return ok;
}

// The whole of an open file; whatever could be read when reading fails part way.
void ReadWholeFile(FILE* file, std::vector<uint8_t>& bytes)
{
    uint8_t chunk[4096];
    size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0)
        bytes.insert(bytes.end(), chunk, chunk + got);
}

// Moves a bad variable file to path + ".damaged" (replacing an older one), so its bytes are not lost, and logs
// what it found. The next save writes a whole new file.
void MoveAside(const std::string& path, const char* problem)
{
    const std::string aside = path + ".damaged";
    if (std::rename(path.c_str(), aside.c_str()) == 0)
        DebugLog("%s - %s. Moved to %s", path.c_str(), problem, aside.c_str());
    else
        DebugLog("%s - %s. Unable to move it to %s", path.c_str(), problem, aside.c_str());
}

}  // namespace

VariantDB::VariantDB() = default;

VariantDB::~VariantDB() { DeleteAll(); }

Variant* VariantDB::FindVariable(const std::string& name)
{
    auto it = m_variables.find(name);
    return it == m_variables.end() ? nullptr : it->second.get();
}

Variant* VariantDB::GetOrCreateVariable(const std::string& name)
{
    std::unique_ptr<Variant>& slot = m_variables[name];
    if (!slot)
        slot.reset(new Variant());
    return slot.get();
}

Variant* VariantDB::GetOrCreateVariable(const std::string& name, const Variant& initial)
{
    std::unique_ptr<Variant>& slot = m_variables[name];
    if (!slot)
        slot.reset(new Variant(initial));
    return slot.get();
}

FunctionSignal* VariantDB::FindFunction(const std::string& name)
{
    auto it = m_functions.find(name);
    return it == m_functions.end() ? nullptr : it->second.get();
}

FunctionSignal* VariantDB::GetOrCreateFunction(const std::string& name)
{
    std::unique_ptr<FunctionSignal>& slot = m_functions[name];
    if (!slot)
        slot.reset(new FunctionSignal());
    return slot.get();
}

void VariantDB::CallFunctionIfPresent(const std::string& name, VariantList* list)
{
    // The signal keeps its state alive while it emits, even when a handler deletes this store.
    if (FunctionSignal* function = FindFunction(name))
        (*function)(list);
}

void VariantDB::DeleteAll()
{
    // Emptied before the values go, so nothing reached while they are destroyed finds a dying entry.
    auto variables = std::move(m_variables);
    m_variables.clear();
    variables.clear();
    auto functions = std::move(m_functions);
    m_functions.clear();
    functions.clear();
}

void VariantDB::SetFileTransform(const std::string& name, ValueTransform toFile, ValueTransform fromFile)
{
    m_fileTransforms[name] = FileTransform{std::move(toFile), std::move(fromFile)};
}

void VariantDB::ClearFileTransform(const std::string& name) { m_fileTransforms.erase(name); }

bool VariantDB::Save(const std::string& fileName, bool prefixSaveDirectory)
{
    const std::string path = prefixSaveDirectory ? SaveDirectory() + fileName : fileName;

    std::vector<uint8_t> bytes;
    PutUint32(bytes, kFileVersion);
    // A snapshot, so a file transform that touches the store cannot disturb the walk.
    std::vector<std::pair<std::string, Variant>> snapshot;
    snapshot.reserve(m_variables.size());
    for (const auto& entry : m_variables)
        snapshot.emplace_back(entry.first, *entry.second);
    for (const auto& entry : snapshot)
    {
        const std::string& name = entry.first;
        Variant value(entry.second);
        auto transform = m_fileTransforms.find(name);
        if (transform != m_fileTransforms.end() && transform->second.toFile)
            value = transform->second.toFile(value);

        const uint32_t size = value.GetKind() == Variant::Kind::String ? static_cast<uint32_t>(value.GetString().size())
                                                                       : Variant::PayloadSize(value.GetKind());
        if (size == 0)
        {
            // A variable with a file transform is a private one (a sealed password): its name stays out of the log.
            if (transform == m_fileTransforms.end())
                DebugLog("Warning: Not going to save variant %s because it was never actually set a value",
                         name.c_str());
            continue;
        }
        PutUint32(bytes, static_cast<uint32_t>(value.GetKind()));
        PutUint32(bytes, static_cast<uint32_t>(name.size()));
        PutBytes(bytes, name);
        PutValue(bytes, value);
    }
    PutUint32(bytes, 0);

    int error = 0;
    if (!ReplaceFileWith(path, bytes, &error))
    {
        ReportError("Unable to save data");
        const std::string fullPath = !path.empty() && path[0] == '/' ? path : GetWorkingDirectory() + path;
        DebugLog("Cannot write %s: %s", fullPath.c_str(), std::strerror(error));
        return false;
    }
    return true;
}

bool VariantDB::Load(const std::string& fileName, bool* fileExisted, bool prefixSaveDirectory)
{
    const std::string path = prefixSaveDirectory ? SaveDirectory() + fileName : fileName;

    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
    {
        if (fileExisted)
            *fileExisted = false;
        return true;
    }
    if (fileExisted)
        *fileExisted = true;

    std::vector<uint8_t> bytes;
    ReadWholeFile(file, bytes);
    std::fclose(file);

    ByteReader reader(bytes.data(), bytes.size());
    const uint32_t version = reader.ReadU32();
    if (reader.Failed() || version != kFileVersion)
    {
        MoveAside(path, "unexpected version");
        return false;
    }

    // Whole records are kept; a record cut short or damaged ends the file there.
    std::vector<std::pair<std::string, Variant>> records;
    bool damaged = false;
    // A file that ends before a whole kind word simply ends, as one without the end value does.
    while (reader.Remaining() >= 4)
    {
        const uint32_t kind = reader.ReadU32();
        if (kind == 0)
            break;
        if (!IsFileKind(kind))
        {
            DebugLog("%s - unknown var type", path.c_str());
            damaged = true;
            break;
        }
        std::string name;
        Variant value;
        if (!ReadText(reader, name) || !ReadValue(reader, static_cast<Variant::Kind>(kind), value))
        {
            damaged = true;
            break;
        }
        records.emplace_back(std::move(name), value);
    }

    for (auto& record : records)
    {
        Variant value(record.second);
        auto transform = m_fileTransforms.find(record.first);
        if (transform != m_fileTransforms.end() && transform->second.fromFile)
            value = transform->second.fromFile(record.second);
        if (value.IsNone())
            continue;
        // Replaces kind and value; the variable's listeners are called once.
        *GetOrCreateVariable(record.first) = value;
    }

    // Kept beside, before the next save writes a whole new file over the records it could not read.
    if (damaged)
    {
        MoveAside(path, "damaged file");
        return false;
    }
    return true;
}
