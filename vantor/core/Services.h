#pragma once

// The six services the framework needs from the program. They are defined by the program's application
// module (and, for the framework's own tests, by the test support code), never by the framework.

#include <string>

class BaseApp;
class MessageManager;
class FileManager;
class GamepadManager;
class AudioManager;

// The single app; the first call creates it.
BaseApp* BaseAppInstance();
// Program-wide objects that exist before the entry point runs.
MessageManager* MessageManagerInstance();
FileManager* FileManagerInstance();
GamepadManager* GamepadManagerInstance();
AudioManager* AudioManagerInstance();
// Window title and About text.
std::string GetAppTitle();
