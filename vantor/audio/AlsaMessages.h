#pragma once

// The ALSA library prints its own error lines to stderr, eight of them on a machine without a sound card
// while SDL looks for a device. These functions catch them instead, so the audio manager can say the one
// thing a user needs and keep the rest for the debug level.

#include <string>
#include <vector>

// Installs the catching handler in the ALSA library when it is on the machine; does nothing otherwise.
// Safe to call more than once.
void CatchAlsaMessages();

// The lines caught since the last call, oldest first (at most 32; later ones are counted in the last line).
std::vector<std::string> TakeAlsaMessages();
