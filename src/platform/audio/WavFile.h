#pragma once
// Writes a clip as a 16-bit mono PCM WAV file, so a recipe can be listened to
// outside the game.
#include <string>

namespace nw {

struct AudioClip;

// False (with a log line) when the file cannot be written.
bool WriteWav(const std::string& path, const AudioClip& clip);

}  // namespace nw
