/*
 * Small services built on the shared PlatformState and the installed PlatformBackend: state
 * getters and setters, message boxes that are logged before they are shown, file deletion,
 * directory creation and name checks. MakeDirectoryPath turns backslashes into slashes and refuses
 * paths that climb with "..". It then calls MakeDirectory on each longer prefix of the path in
 * turn. IsSafeRelativeName walks the name once, checking every character and every slash-separated
 * part.
 */
#include "vantor/platform/PlatformServices.h"

#include <cstdio>
#include <vector>

#include "vantor/core/Logging.h"
#include "vantor/platform/PlatformBackend.h"
#include "vantor/platform/PlatformState.h"

std::string GetCacheRootDirectory() { return GetPlatformState().cacheRootDirectory; }

std::string GetNativeKeyboardText() { return GetPlatformState().nativeKeyboardText; }

void SetNativeKeyboardText(const std::string& text) { GetPlatformState().nativeKeyboardText = text; }

// Because this is empty, DeleteLocalFile with prefixSaveDirectory set deletes the bare name,
// relative to the working directory.
std::string GetSaveDirectory() { return std::string(); }

void ShowPlatformMessage(const std::string& text, const std::string& caption, MessageBoxIcon icon)
{
    // Logging comes first so the text is recorded even when the backend shows the box only later,
    // once the window system has been shut down.
    DebugLog("%s: %s", caption.c_str(), text.c_str());
    GetPlatformBackend().ShowMessageBox(text, caption, icon);
}

void OpenWithShell(const std::string& name)
{
    if (GetPlatformBackend().OpenUrl(name))
        return;
    ShowPlatformMessage("Windows doesn't know how to open " + name +
                            "\n\nYou need to use file explorer and associate this file type with something first.",
                        name, MessageBoxIcon::Error);
}

std::string ReadClipboardText() { return GetPlatformBackend().ClipboardText(); }

// Only sets the flag; the memory is handed back where the main loop reads heapReturnRequested.
void ReturnFreeHeapSoon() { GetPlatformState().heapReturnRequested = true; }

void MoveAppWindow(int32_t x, int32_t y) { GetPlatformBackend().SetWindowPosition(x, y); }

DeleteFileResult DeleteLocalFile(const std::string& name, bool prefixSaveDirectory)
{
    std::string path = prefixSaveDirectory ? GetSaveDirectory() + name : name;
    const DeleteFileResult result = GetPlatformBackend().DeleteFile(path);
    if (result == DeleteFileResult::AccessDenied)
        DebugLog("%s is read only", name.c_str());
    return result;
}

std::string GetVolumeSerialText()
{
    PlatformBackend& backend = GetPlatformBackend();
    const int32_t count = backend.DeviceSerialCandidateCount();
    // Candidates are tried in index order; one that fails to read is skipped, and the first that
    // reads gives the result.
    for (int32_t i = 0; i < count; ++i)
    {
        uint32_t serial = 0;
        if (!backend.ReadDeviceSerial(i, serial))
            continue;
        // 16 bytes hold the at most 10 decimal digits of a uint32_t plus the terminator.
        char text[16];
        std::snprintf(text, sizeof(text), "%u", serial);
        return text;
    }
    return std::string();
}

std::string GetLocaleText() { return "en_us"; }

bool MakeDirectory(const std::string& path)
{
    // An empty path is refused before the backend is asked.
    if (path.empty())
        return false;
    std::string fullPath;
    // When the full path cannot be resolved, nothing is created.
    if (!GetPlatformBackend().FullPath(path, fullPath))
        return false;
    return GetPlatformBackend().CreateDir(fullPath);
}

void MakeDirectoryPath(const std::string& base, const std::string& path)
{
    std::string root = base;
    std::string rest = path;
    // Both parts use '/' after this, so the ".." checks and the splitting below see a single
    // separator.
    for (char& c : root)
        if (c == '\\')
            c = '/';
    for (char& c : rest)
        if (c == '\\')
            c = '/';
    // The trailing slash lets root + sofar join without a separator in each call.
    if (!root.empty() && root.back() != '/')
        root += '/';
    // Parts of the path can come from the server (cache file names); never climb out of the base.
    if (rest == ".." || rest.rfind("../", 0) == 0 || rest.find("/../") != std::string::npos ||
        (rest.size() >= 3 && rest.compare(rest.size() - 3, 3, "/..") == 0))
    {
        DebugLog("Refusing unsafe path %s", path.c_str());
        return;
    }
    std::string sofar;
    size_t start = 0;
    // Each pass adds one part, e.g. rest "a/b/c" makes root+"a", then root+"a/b", then
    // root+"a/b/c"; start then becomes 6, past the size of 5, and the loop ends. The "<=" still
    // runs once for an empty rest or a trailing slash.
    while (start <= rest.size())
    {
        size_t end = rest.find('/', start);
        if (end == std::string::npos)
            end = rest.size();
        // A slash goes before every part after the first, including when the first part was empty
        // (start > 0 with sofar still empty).
        if (!sofar.empty() || start > 0)
            sofar += '/';
        sofar += rest.substr(start, end - start);
        // The result is ignored, so a directory that already exists does not stop the deeper ones
        // from being made.
        MakeDirectory(root + sofar);
        start = end + 1;
    }
}

bool IsSafeRelativeName(const std::string& name)
{
    // The ".." test is on the whole text, so "a..b" is rejected too, not only a ".." part.
    if (name.empty() || name.size() > kMaxSafeNameLength || name.find("..") != std::string::npos)
        return false;
    size_t partStart = 0;
    // i goes up to name.size() so the last part is checked as if a '/' followed it.
    for (size_t i = 0; i <= name.size(); i++)
    {
        if (i == name.size() || name[i] == '/')
        {
            // Empty parts also catch a leading "/", a trailing "/" and "//".
            const size_t length = i - partStart;
            // A part that is only "." is refused, e.g. "a/./b".
            if (length == 0 || (length == 1 && name[partStart] == '.'))
                return false;
            partStart = i + 1;
            continue;
        }
        const char c = name[i];
        // ASCII only: a space, a backslash, a ':' or any byte of 0x80 and above fails the name.
        const bool allowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                             c == '_' || c == '.' || c == '-';
        if (!allowed)
            return false;
    }
    return true;
}
