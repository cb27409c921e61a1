/*
 * Gives the storage tests sample records, a temporary folder and raw file access. The records are
 * registered with NW_SAVE_RECORD so that a SaveStore can save them, TestDefaults supplies that
 * store's encryption settings, and ReadBytes with WriteBytes let a test alter a stored file behind
 * the store's back.
 */
#pragma once
// Record types and a scratch folder shared by the storage tests.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/storage/SaveStorage.h"

namespace nw::test {

struct TestSettings {
    int _Difficulty = 2;
    int _Graphics = 2;
};
// The field names given here are the ones the saves command prints, and their number is the field
// count it lists.
NW_SAVE_RECORD(TestSettings, _Difficulty, _Graphics)

struct TestGame {
    std::string _Date;
    std::string _Time;
    std::string _Scene;
    int _Stage = 0;
};
NW_SAVE_RECORD(TestGame, _Date, _Time, _Scene, _Stage)

struct TestPlayer {
    Vec3 _PlayerPosition;
    Vec3 _BodyRotation;
    Vec3 _HeadRotation;
    int HP = 4;
    int Ammunition = 0;
};
NW_SAVE_RECORD(TestPlayer, _PlayerPosition, _BodyRotation, _HeadRotation, HP, Ammunition)

// One field of every supported type.
struct TestEveryType {
    bool flag = false;
    int count = 0;
    float ratio = 0;
    double precise = 0;
    std::string text;
    std::vector<float> samples;
    Vec3 where;
};
NW_SAVE_RECORD(TestEveryType, flag, count, ratio, precise, text, samples, where)

// A folder that exists for one test.
class ScratchFolder {
public:
    ScratchFolder() {
        // mkdtemp overwrites the six X characters in place, so it needs a writable string of its
        // own.
        std::string pattern = (std::filesystem::temp_directory_path() / "nw_storage_XXXXXX").string();
        path_ = mkdtemp(pattern.data());
    }
    ~ScratchFolder() {
        // The error_code overload reports a failed removal through ec instead of throwing out of
        // the destructor.
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    // A copy would hold the same path, and the first of the two to be destroyed would delete the
    // folder under the other.
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

inline constexpr const char* kTestPassword = "TestPassword0123456789a";

inline SaveDefaults TestDefaults(bool encrypt = true, std::string password = kTestPassword) {
    SaveDefaults defaults;
    defaults.encrypt = encrypt;
    defaults.password = std::move(password);
    defaults.kdf = SaveKdfStrength::Minimum;  // keeps each derivation well under a millisecond
    return defaults;
}

inline std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    // Stream-buffer iterators take raw characters without skipping whitespace bytes. A file that
    // can't be opened yields an empty vector.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    // Truncation drops the old contents, so a shorter write leaves no tail of the previous file.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace nw::test
