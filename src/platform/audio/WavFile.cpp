/*
 * Builds the whole WAV in memory, a 44-byte header followed by the samples, and writes it in one
 * go.
 */
#include "platform/audio/WavFile.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <vector>

#include "platform/audio/AudioEngine.h"
#include "platform/core/Log.h"

namespace nw {
namespace {

// WAV is little-endian whatever the machine.
void Put(std::vector<char>& out, std::uint32_t v, int bytes) {
    // Lowest byte first: 44100 is 0xAC44, so in four bytes it goes out as 44 AC 00 00.
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
// Copies exactly four characters, so a tag must have at least that many.
void Put(std::vector<char>& out, const char* tag) { out.insert(out.end(), tag, tag + 4); }

}  // namespace

bool WriteWav(const std::string& path, const AudioClip& clip) {
    const auto dataBytes = static_cast<std::uint32_t>(clip.samples.size() * 2);
    const auto rate = static_cast<std::uint32_t>(clip.sampleRate);
    std::vector<char> out;
    out.reserve(44 + dataBytes);
    Put(out, "RIFF");
    // Counts what follows this field, the 44 header bytes less the first 8, plus the data: 100
    // samples make 200 data bytes and 236 here.
    Put(out, 36 + dataBytes, 4);
    Put(out, "WAVE");
    Put(out, "fmt ");
    Put(out, 16, 4);        // format chunk size
    Put(out, 1, 2);         // PCM
    Put(out, 1, 2);         // mono
    Put(out, rate, 4);
    Put(out, rate * 2, 4);  // bytes per second
    Put(out, 2, 2);         // bytes per frame
    Put(out, 16, 2);        // bits per sample
    Put(out, "data");
    Put(out, dataBytes, 4);
    for (float s : clip.samples) {
        const auto v = static_cast<std::int16_t>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f));
        Put(out, static_cast<std::uint16_t>(v), 2);
    }
    std::ofstream file(path, std::ios::binary);
    if (file) file.write(out.data(), static_cast<std::streamsize>(out.size()));
    // Tested after the write, so a failed open and a reported write error end the same way.
    if (!file) {
        Log("audio: cannot write '" + path + "'");
        return false;
    }
    return true;
}

}  // namespace nw
