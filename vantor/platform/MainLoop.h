#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "vantor/platform/PlatformApp.h"
#include "vantor/platform/PlatformBackend.h"

// The program shell: start-up, the main loop and shut-down, written once above the platform backend.

// The entry the program's main calls: joins the arguments with single spaces into the command line, installs
// the backend and runs the program on the app of BaseAppInstance. Returns the process exit status: 0, or 1
// after a failed start-up or video-mode switch. The caller then destroys its program-wide objects (audio,
// gamepads) and only after them calls backend.ShutdownVideo(), which ends SDL:
// The backend stays installed until the caller removes it:
//   SdlBackend backend;  int status = RunVantorMain(argc, argv, backend);  ...;  backend.ShutdownVideo();
//   InstallPlatformBackend(nullptr);
int RunVantorMain(int argc, char** argv, PlatformBackend& backend);
// The same on whatever backend and app are installed.
int RunProgram(const std::string& commandLine);

// Splits the command line on single spaces, empty pieces included; an empty line gives nothing.
std::vector<std::string> SplitCommandLine(const std::string& commandLine);

// Start-up steps up to the main loop; false when a step failed (its message has been shown).
bool StartUp(const std::string& commandLine);
// One main-loop iteration; false when the loop ends (quit requested, or a video-mode switch failed).
bool RunIteration();
// Hands every waiting window event to the window procedure, which posts what the app reads next frame.
void PumpWindowEvents();
// Waits, yielding, until the next frame time of the frame cap, then sets the next one.
void ApplyFrameCap();
// At most once a second: when the allocator holds 4 MiB more free memory than after its last hand-back, or a
// hand-back was asked for (ReturnFreeHeapSoon), it gives its free pages back to the system.
void ReturnFreedHeap();

enum class DrainResult
{
    Emptied,          // every queued request was handled
    StoppedBySwitch,  // a video-mode switch ran; later requests wait for the next iteration
    SwitchFailed      // the switch could not make a new window: the program shuts down
};
DrainResult DrainPlatformMessages();
// Handles one video-mode request; false when the new window could not be made.
bool SwitchVideoMode(const PlatformRequest& request);
void ShutDown();
// True once a start-up step or a video-mode switch failed (the exit status is then non-zero).
bool ShellFailed();
