#pragma once
// The byte form of a save file (docs/save-format.md): a container header (plain
// with a checksum, or encrypted and authenticated) around a self-describing
// record body. Used by SaveStore and the `saves` inspector; game code goes
// through SaveStorage.h instead.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/storage/SaveRecord.h"

namespace nw {

// Argon2id work per key derivation. Interactive costs about 0.1 s and 64 MiB
// once per run; Minimum exists for tests and the crash loop.
enum class SaveKdfStrength { Interactive, Minimum };

struct SaveCipher {
    bool encrypt = true;
    std::string password;
    SaveKdfStrength kdf = SaveKdfStrength::Interactive;
};

struct DecodedField {
    std::string name;
    std::uint8_t tag = 0;
    std::optional<SaveValue> value;  // empty for a tag this version does not know
};

struct DecodedRecord {
    bool encrypted = false;
    std::string typeName;
    std::vector<DecodedField> fields;
};

// Larger files are refused unread: no record of the game comes near this.
inline constexpr std::size_t kMaxSaveFileBytes = 16u << 20;

// The field naming the identifier a record was saved under (never a C++ name).
inline constexpr std::string_view kRecordIdField = "$id";

// The body of a record; with an identifier, the body names where it belongs.
std::vector<std::uint8_t> EncodeRecordBody(const SaveRecordType& type, const void* record, std::string_view id = {});

// Wraps a body into file bytes; empty (and error set) when encryption fails.
std::vector<std::uint8_t> SealSaveFile(std::span<const std::uint8_t> body, const SaveCipher& cipher,
                                       std::string& error);

// Unwraps and decodes file bytes. An encrypted file needs the password; a plain
// file is accepted only when the cipher does not ask for encryption.
std::optional<DecodedRecord> OpenSaveFile(std::span<const std::uint8_t> bytes, const SaveCipher& cipher,
                                          std::string& error);

// Copies the decoded fields into a record of the given type. Fields the record
// lacks are skipped; fields the file lacks keep the record's defaults; a name
// or field type that does not match is an error and leaves the record unusable.
bool ApplyDecodedRecord(const DecodedRecord& decoded, const SaveRecordType& type, void* record, std::string& error);

}  // namespace nw
