#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "vantor/platform/PlatformBackend.h"

// Small platform services the framework and the game call. The clock (GetPreciseTickMs) and the program
// directory (GetProgramDirectory) live in PreciseClock.h and ProgramPaths.h.

std::string GetCacheRootDirectory();
std::string GetNativeKeyboardText();
void SetNativeKeyboardText(const std::string& text);
// Always empty: save files live in the working directory, which start-up sets to the program directory.
std::string GetSaveDirectory();
// A message box of the platform layer: its line ("caption: text") goes to the log, and so to the terminal, then the
// backend shows the box where one can be shown safely (PlatformBackend::ShowMessageBox).
void ShowPlatformMessage(const std::string& text, const std::string& caption, MessageBoxIcon icon);
// Opens a file or link with the desktop's handler; shows a message box when that fails.
void OpenWithShell(const std::string& name);
std::string ReadClipboardText();
// Asks the main loop to hand the allocator's free memory back to the system at its next look (within a second),
// however little of it there is: after a load whose temporary buffers are gone by then.
void ReturnFreeHeapSoon();
// Moves the program's window so that its top left corner is at (x, y) on the desktop.
void MoveAppWindow(int32_t x, int32_t y);
// Logs "%s is read only" when the file cannot be deleted for lack of permission; other failures are silent.
// Returns what the deletion gave.
DeleteFileResult DeleteLocalFile(const std::string& name, bool prefixSaveDirectory);
// A number identifying this machine, as unsigned decimal; empty when none can be read.
std::string GetVolumeSerialText();
std::string GetLocaleText();
// Creates one directory (relative paths are taken from the working directory); false when it exists or
// cannot be made.
bool MakeDirectory(const std::string& path);
// Creates base + each leading part of path in turn; existing directories are not an error.
void MakeDirectoryPath(const std::string& base, const std::string& path);
constexpr size_t kMaxSafeNameLength = 255;
// True for a relative name that stays below its folder: at most 255 bytes, parts separated by "/" that are
// non-empty, not "." and made only of letters, digits, "_", "." and "-", and no ".." anywhere. Names that come
// from outside (server-supplied file names) must pass this before any path or URL is made from them.
bool IsSafeRelativeName(const std::string& name);
