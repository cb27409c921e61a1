/*
 * Turns a record into file bytes and back, working on memory only. Writing goes from
 * EncodeRecordBody, which lists the fields by name, tag and length, to SealSaveFile, which puts a
 * header in front and either checksums or encrypts the body. Reading goes through OpenSaveFile,
 * which checks the container before DecodeBody parses the fields, and then ApplyDecodedRecord,
 * which copies them into the caller's object. Failures come back as an empty result or false with
 * a message in `error`. The one piece of shared state is the cache of derived keys, guarded by its
 * mutex.
 */
#include "platform/storage/SaveFile.h"

#include <sodium.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <mutex>

#include "platform/core/Log.h"

namespace nw {

namespace {

constexpr std::array<std::uint8_t, 4> kMagic = {'N', 'W', 'S', 'V'};
// The container and the body carry separate version numbers: OpenSaveFile compares this one,
// DecodeBody compares kBodyVersion. A file with any other number is refused, not converted.
constexpr std::uint8_t kContainerVersion = 1;
constexpr std::uint8_t kModePlain = 0;
constexpr std::uint8_t kModeEncrypted = 1;
constexpr std::uint16_t kBodyVersion = 1;

constexpr std::size_t kChecksumBytes = 16;  // BLAKE2b-128 of the body
[[maybe_unused]] constexpr std::size_t kPlainHeaderBytes = 8 + 4 + kChecksumBytes;  // documents the layout
constexpr std::size_t kSaltBytes = crypto_pwhash_SALTBYTES;
constexpr std::size_t kNonceBytes = crypto_aead_xchacha20poly1305_ietf_NPUBBYTES;
constexpr std::size_t kKeyBytes = crypto_aead_xchacha20poly1305_ietf_KEYBYTES;
constexpr std::size_t kMacBytes = crypto_aead_xchacha20poly1305_ietf_ABYTES;
// Magic, version, mode and two spare bytes make the first 8, then ops, mem, salt, nonce and the
// sealed size: 8 + 8 + 8 + 16 + 24 + 4 = 68 bytes. It must match what SealSaveFile writes, because
// the size limit there is computed from it.
constexpr std::size_t kEncryptedHeaderBytes = 8 + 8 + 8 + kSaltBytes + kNonceBytes + 4;
static_assert(kSaltBytes == 16 && kNonceBytes == 24, "the file layout fixes these sizes");

// Little-endian writer and a bounds-checked reader; every read past the end
// turns the reader bad instead of touching memory.
class ByteWriter {
public:
    std::vector<std::uint8_t> bytes;

    void U8(std::uint8_t v) { bytes.push_back(v); }
    void U16(std::uint16_t v) { Unsigned(v, 2); }
    void U32(std::uint32_t v) { Unsigned(v, 4); }
    void U64(std::uint64_t v) { Unsigned(v, 8); }
    // Names: one length byte; C++ identifiers never come near 255 characters.
    void ShortString(std::string_view s) {
        // A longer name is cut to its first 255 bytes, so the length byte and the bytes that
        // follow agree. Without the limit a size of 300 would wrap to 44 and the reader would lose
        // its place.
        const std::size_t size = std::min<std::size_t>(s.size(), 255);
        U8(static_cast<std::uint8_t>(size));
        Raw(s.data(), size);
    }
    void Raw(const void* data, std::size_t size) {
        const auto* p = static_cast<const std::uint8_t*>(data);
        bytes.insert(bytes.end(), p, p + size);
    }

private:
    void Unsigned(std::uint64_t v, int size) {
        // Lowest byte first, whatever the machine's own byte order: 0x0102 as a U16 becomes 02 01.
        for (int i = 0; i < size; ++i) bytes.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    }
};

class ByteReader {
public:
    explicit ByteReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    bool Ok() const { return ok_; }
    std::size_t Left() const { return bytes_.size() - pos_; }
    std::size_t Pos() const { return pos_; }

    std::uint8_t U8() { return static_cast<std::uint8_t>(Unsigned(1)); }
    std::uint16_t U16() { return static_cast<std::uint16_t>(Unsigned(2)); }
    std::uint32_t U32() { return static_cast<std::uint32_t>(Unsigned(4)); }
    std::uint64_t U64() { return Unsigned(8); }
    std::span<const std::uint8_t> Take(std::size_t size) {
        // Comparing with Left() avoids adding size to pos_, which could overflow for a huge
        // length. Once ok_ is false it stays false, so a caller can do several reads in a row and
        // ask Ok() once at the end.
        if (!ok_ || size > Left()) {
            ok_ = false;
            return {};
        }
        auto part = bytes_.subspan(pos_, size);
        pos_ += size;
        return part;
    }

private:
    std::uint64_t Unsigned(int size) {
        auto part = Take(static_cast<std::size_t>(size));
        std::uint64_t v = 0;
        // After a failed Take the part is empty and the result is 0, so a zero from a reader means
        // nothing until Ok() has been checked.
        for (std::size_t i = 0; i < part.size(); ++i) v |= std::uint64_t{part[i]} << (8 * i);
        return v;
    }

    std::span<const std::uint8_t> bytes_;
    std::size_t pos_ = 0;
    bool ok_ = true;
};

std::string AsString(std::span<const std::uint8_t> part) {
    return std::string(reinterpret_cast<const char*>(part.data()), part.size());
}

// Writes the bare value with no tag, length or terminator; EncodeRecordBody adds the tag and
// length around it. A float list has no count either, since ReadValue works it out from the byte
// length.
void WriteValue(ByteWriter& out, const SaveValue& value) {
    struct Writer {
        ByteWriter& out;
        void operator()(bool b) const { out.U8(b ? 1 : 0); }
        void operator()(int i) const { out.U32(static_cast<std::uint32_t>(i)); }
        // The bit pattern is stored, not a converted number, so every float comes back exactly,
        // including negative zero and NaN.
        void operator()(float f) const { out.U32(std::bit_cast<std::uint32_t>(f)); }
        void operator()(double d) const { out.U64(std::bit_cast<std::uint64_t>(d)); }
        void operator()(const std::string& s) const { out.Raw(s.data(), s.size()); }
        void operator()(const std::vector<float>& list) const {
            for (float f : list) (*this)(f);
        }
        void operator()(const Vec3& v) const {
            (*this)(v.x);
            (*this)(v.y);
            (*this)(v.z);
        }
    };
    std::visit(Writer{out}, value);
}

float ReadFloat(ByteReader& in) { return std::bit_cast<float>(in.U32()); }

// A value of a known tag from exactly `bytes`; false when the length does not fit the type.
bool ReadValue(SaveFieldType type, std::span<const std::uint8_t> bytes, SaveValue& value) {
    ByteReader in(bytes);
    switch (type) {
        case SaveFieldType::Bool: {
            // Only 0 and 1 count as a bool; any other byte is treated as a malformed value.
            if (bytes.size() != 1 || bytes[0] > 1) return false;
            value = bytes[0] == 1;
            return true;
        }
        case SaveFieldType::Int:
            if (bytes.size() != 4) return false;
            // Undoes the cast in WriteValue: -1 is stored as 0xFFFFFFFF and comes back as -1.
            value = static_cast<int>(in.U32());
            return true;
        case SaveFieldType::Float:
            if (bytes.size() != 4) return false;
            value = ReadFloat(in);
            return true;
        case SaveFieldType::Double:
            if (bytes.size() != 8) return false;
            value = std::bit_cast<double>(in.U64());
            return true;
        case SaveFieldType::String: value = AsString(bytes); return true;
        case SaveFieldType::FloatList: {
            // The length has to be a whole number of floats: 12 bytes give three entries, 0 bytes
            // an empty list, and 10 bytes are refused.
            if (bytes.size() % 4 != 0) return false;
            std::vector<float> list(bytes.size() / 4);
            for (float& f : list) f = ReadFloat(in);
            value = std::move(list);
            return true;
        }
        case SaveFieldType::Vec3: {
            if (bytes.size() != 12) return false;
            Vec3 v;
            v.x = ReadFloat(in);
            v.y = ReadFloat(in);
            v.z = ReadFloat(in);
            value = v;
            return true;
        }
    }
    return false;
}

// A raw byte must pass this before it is cast to SaveFieldType. The test relies on Bool and Vec3
// being the lowest and highest enumerators, so a type added beyond them has to widen the range
// here.
bool KnownTag(std::uint8_t tag) {
    return tag >= static_cast<std::uint8_t>(SaveFieldType::Bool) && tag <= static_cast<std::uint8_t>(SaveFieldType::Vec3);
}

// Parses the body strictly: every field must be complete and the last one must end at the last
// byte. On failure the fields read so far are dropped. Whether the type name is the wanted one is
// left to ApplyDecodedRecord.
std::optional<DecodedRecord> DecodeBody(std::span<const std::uint8_t> body, std::string& error) {
    ByteReader in(body);
    const std::uint16_t version = in.U16();
    // A body too short to hold a version reads as 0, so Ok() is asked first; such a body is then
    // reported as cut short and not as version 0.
    if (in.Ok() && version != kBodyVersion) {
        error = "record body version " + std::to_string(version) + " is not readable by this build";
        return std::nullopt;
    }
    DecodedRecord record;
    record.typeName = AsString(in.Take(in.U8()));
    const std::uint16_t count = in.U16();
    // Testing Ok() as well as the count ends the loop at the first short read, even if a damaged
    // count claims 65535 fields.
    for (std::uint16_t i = 0; i < count && in.Ok(); ++i) {
        DecodedField field;
        field.name = AsString(in.Take(in.U8()));
        field.tag = in.U8();
        auto valueBytes = in.Take(in.U32());
        if (!in.Ok()) break;
        // An unknown tag is no error. Its bytes were already stepped over by their stored length,
        // so the field is kept with its name and tag but without a value, and the fields after it
        // still parse.
        if (KnownTag(field.tag)) {
            SaveValue value;
            if (!ReadValue(static_cast<SaveFieldType>(field.tag), valueBytes, value)) {
                error = "field " + field.name + " has a malformed " +
                        SaveFieldTypeName(static_cast<SaveFieldType>(field.tag)) + " value";
                return std::nullopt;
            }
            field.value = std::move(value);
        }
        record.fields.push_back(std::move(field));
    }
    if (!in.Ok()) {
        error = "record body is cut short";
        return std::nullopt;
    }
    if (in.Left() != 0) {
        error = "record body has " + std::to_string(in.Left()) + " stray bytes at its end";
        return std::nullopt;
    }
    return record;
}

// libsodium must be initialised once before use; a failure disables encryption.
bool SodiumReady() {
    // sodium_init returns 0 the first time, 1 when already initialised and -1 on failure, hence
    // the >= 0. The static makes the call happen once, even with two threads arriving together.
    static const bool ready = sodium_init() >= 0;
    return ready;
}

struct KdfLimits {
    std::uint64_t ops = 0;
    std::uint64_t mem = 0;  // bytes
};

KdfLimits LimitsOf(SaveKdfStrength strength) {
    if (strength == SaveKdfStrength::Minimum) return {crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN};
    return {crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE};
}

// Only the two settings this game writes are derived: an edited header must not
// make us run Argon2 at whatever cost it names.
bool LimitsAcceptable(const KdfLimits& limits) {
    for (SaveKdfStrength strength : {SaveKdfStrength::Interactive, SaveKdfStrength::Minimum}) {
        const KdfLimits written = LimitsOf(strength);
        // Both numbers must come from the same setting; the ops of one paired with the mem of the
        // other is refused.
        if (limits.ops == written.ops && limits.mem == written.mem) return true;
    }
    return false;
}

using Salt = std::array<std::uint8_t, kSaltBytes>;
using Key = std::array<std::uint8_t, kKeyBytes>;

// Keys derived this run. Derivation is deliberately slow, so it happens once
// per (password, salt, limits); new files reuse the salt of the newest key, so
// a folder written by one run costs one derivation in the next.
struct CachedKey {
    std::string password;
    Salt salt{};
    KdfLimits limits;
    Key key{};
};

// Never destroyed (the save writer may seal while the program exits); the
// game thread and the save writer share it under the lock.
std::vector<CachedKey>& KeyCache() {
    static auto* cache = new std::vector<CachedKey>;
    return *cache;
}

std::mutex& KeyCacheMutex() {
    static auto* mutex = new std::mutex;
    return *mutex;
}

// Callers hold KeyCacheMutex.
const CachedKey* DeriveKeyLocked(const std::string& password, const Salt& salt, const KdfLimits& limits) {
    auto& cache = KeyCache();
    for (auto it = cache.begin(); it != cache.end(); ++it) {
        if (it->password == password && it->salt == salt && it->limits.ops == limits.ops &&
            it->limits.mem == limits.mem) {
            // Moves the hit to the back and keeps the order of the rest: with A, B, C, a hit on A
            // leaves B, C, A. The back is therefore the newest key for WriteKey, and the front is
            // the next to be dropped.
            std::rotate(it, it + 1, cache.end());  // newest last
            return &cache.back();
        }
    }
    CachedKey entry{password, salt, limits, {}};
    if (crypto_pwhash(entry.key.data(), entry.key.size(), password.data(), password.size(), salt.data(),
                      limits.ops, static_cast<std::size_t>(limits.mem), crypto_pwhash_ALG_ARGON2ID13) != 0)
        return nullptr;  // out of memory
    constexpr std::size_t kMaxKeys = 8;
    // A ninth key pushes out the front one. sodium_memzero is used because the compiler may not
    // optimise it away, as it could an ordinary clear before an erase.
    if (cache.size() >= kMaxKeys) {
        sodium_memzero(cache.front().key.data(), kKeyBytes);
        cache.erase(cache.begin());
    }
    cache.push_back(std::move(entry));
    return &cache.back();
}

std::optional<CachedKey> DeriveKey(const std::string& password, const Salt& salt, const KdfLimits& limits) {
    const std::lock_guard lock(KeyCacheMutex());
    const CachedKey* key = DeriveKeyLocked(password, salt, limits);
    return key ? std::optional<CachedKey>(*key) : std::nullopt;
}

// Picks the key for a new file. The cache is searched from the back for the password and limits
// alone, whatever the salt, so a key derived while opening an old file also serves for writing.
std::optional<CachedKey> WriteKey(const SaveCipher& cipher) {
    const KdfLimits limits = LimitsOf(cipher.kdf);
    const std::lock_guard lock(KeyCacheMutex());
    auto& cache = KeyCache();
    for (auto it = cache.rbegin(); it != cache.rend(); ++it)
        if (it->password == cipher.password && it->limits.ops == limits.ops && it->limits.mem == limits.mem)
            return *it;
    // Reached only when no cached key fits. The new key enters the cache under this random salt,
    // so the next write with the same password and limits finds it and does not derive again.
    Salt salt;
    randombytes_buf(salt.data(), salt.size());
    const CachedKey* key = DeriveKeyLocked(cipher.password, salt, limits);
    return key ? std::optional<CachedKey>(*key) : std::nullopt;
}

}  // namespace

// `record` must point to an object of the class that `type` describes, as the getters receive it
// as a bare pointer. Fields are stored in the order of `type.fields`, but are matched by name when
// read.
std::vector<std::uint8_t> EncodeRecordBody(const SaveRecordType& type, const void* record, std::string_view id) {
    ByteWriter out;
    out.U16(kBodyVersion);
    out.ShortString(type.name);
    // The identifier counts as a field of its own: three fields with an identifier give a count of
    // 4, without one 3. The count must match what follows, or DecodeBody reports a short body or
    // stray bytes.
    out.U16(static_cast<std::uint16_t>(type.fields.size() + (id.empty() ? 0 : 1)));
    if (!id.empty()) {
        // Where the record belongs: a file moved to another slot or kind is refused.
        out.ShortString(kRecordIdField);
        out.U8(static_cast<std::uint8_t>(SaveFieldType::String));
        out.U32(static_cast<std::uint32_t>(id.size()));
        out.Raw(id.data(), id.size());
    }
    for (const SaveFieldInfo& field : type.fields) {
        out.ShortString(field.name);
        out.U8(static_cast<std::uint8_t>(field.type));
        // The value goes into its own writer first, because its length has to stand in front of
        // it.
        ByteWriter value;
        WriteValue(value, field.get(record));
        out.U32(static_cast<std::uint32_t>(value.bytes.size()));
        out.Raw(value.bytes.data(), value.bytes.size());
    }
    // The member needs an explicit move; returning `out.bytes` plainly would copy the buffer.
    return std::move(out.bytes);
}

// Success yields at least a header, so an empty result can only mean failure, even for an empty
// body.
std::vector<std::uint8_t> SealSaveFile(std::span<const std::uint8_t> body, const SaveCipher& cipher,
                                       std::string& error) {
    if (!SodiumReady()) {
        error = "libsodium failed to initialise";
        return {};
    }
    // The limit subtracts the larger, encrypted overhead in both modes: 16777216 - 68 - 16 leaves
    // 16777132 bytes. Whatever passes here also stays within the size OpenSaveFile accepts.
    if (body.size() > kMaxSaveFileBytes - kEncryptedHeaderBytes - kMacBytes) {
        error = "record too large (" + std::to_string(body.size()) + " bytes)";
        return {};
    }
    ByteWriter out;
    out.Raw(kMagic.data(), kMagic.size());
    out.U8(kContainerVersion);
    if (!cipher.encrypt) {
        out.U8(kModePlain);
        // Two spare bytes, written as zero. OpenSaveFile steps over them without looking at the
        // value, though in an encrypted file they are authenticated with the rest of the header.
        out.U16(0);
        out.U32(static_cast<std::uint32_t>(body.size()));
        std::array<std::uint8_t, kChecksumBytes> sum{};
        crypto_generichash(sum.data(), sum.size(), body.data(), body.size(), nullptr, 0);
        out.Raw(sum.data(), sum.size());
        out.Raw(body.data(), body.size());
        return std::move(out.bytes);
    }
    const std::optional<CachedKey> key = WriteKey(cipher);
    if (!key) {
        error = "key derivation failed (out of memory)";
        return {};
    }
    out.U8(kModeEncrypted);
    out.U16(0);
    out.U64(key->limits.ops);
    out.U64(key->limits.mem);
    out.Raw(key->salt.data(), key->salt.size());
    // Many files share one key, so each needs its own nonce: reusing one under the same key would
    // break the cipher. At 24 bytes, random nonces are long enough that a repeat is not a
    // practical concern.
    std::array<std::uint8_t, kNonceBytes> nonce{};
    randombytes_buf(nonce.data(), nonce.size());
    out.Raw(nonce.data(), nonce.size());
    // The stored size includes the authentication tag: a body of 100 bytes is recorded as 116.
    out.U32(static_cast<std::uint32_t>(body.size() + kMacBytes));
    // The whole header is authenticated along with the body.
    const std::size_t headerSize = out.bytes.size();
    // The buffer grows to its final size before the call, since encryption reads the header and
    // writes the sealed bytes in the same vector; both pointers must stay valid throughout. The
    // header has to be complete by now, because any later change to it would make authentication
    // fail.
    out.bytes.resize(headerSize + body.size() + kMacBytes);
    unsigned long long written = 0;
    crypto_aead_xchacha20poly1305_ietf_encrypt(out.bytes.data() + headerSize, &written, body.data(), body.size(),
                                               out.bytes.data(), headerSize, nullptr, nonce.data(),
                                               key->key.data());
    return std::move(out.bytes);
}

std::optional<DecodedRecord> OpenSaveFile(std::span<const std::uint8_t> bytes, const SaveCipher& cipher,
                                          std::string& error) {
    if (bytes.size() > kMaxSaveFileBytes) {
        error = "file too large (" + std::to_string(bytes.size()) + " bytes)";
        return std::nullopt;
    }
    ByteReader in(bytes);
    auto magic = in.Take(kMagic.size());
    // Ok() has to come first: a failed Take returns an empty span, which std::equal would accept
    // as a match.
    if (!in.Ok() || !std::equal(magic.begin(), magic.end(), kMagic.begin())) {
        error = bytes.empty() ? "file is empty" : "not a save file (wrong magic bytes)";
        return std::nullopt;
    }
    const std::uint8_t version = in.U8();
    const std::uint8_t mode = in.U8();
    in.U16();
    if (!in.Ok()) {
        error = "file is truncated (header cut short)";
        return std::nullopt;
    }
    if (version != kContainerVersion) {
        error = "container version " + std::to_string(version) + " is not readable by this build";
        return std::nullopt;
    }
    if (mode == kModePlain) {
        // The checksum needs no password, so accepting a plain file here would bypass
        // authentication. The reverse is allowed: an encrypted file opens with the right password
        // even when the cipher has encryption off.
        if (cipher.encrypt) {
            error = "file is not encrypted, but encryption is on";
            return std::nullopt;
        }
        const std::uint32_t size = in.U32();
        auto sum = in.Take(kChecksumBytes);
        if (!in.Ok()) {
            error = "file is truncated (header cut short)";
            return std::nullopt;
        }
        // The body must fill the rest of the file exactly. With 90 bytes left and a size of 100
        // the file is truncated; with 110 left it has 10 stray bytes.
        if (size != in.Left()) {
            error = size > in.Left() ? "file is truncated (" + std::to_string(in.Left()) + " of " +
                                           std::to_string(size) + " body bytes)"
                                     : "file has " + std::to_string(in.Left() - size) + " stray bytes at its end";
            return std::nullopt;
        }
        auto body = in.Take(size);
        std::array<std::uint8_t, kChecksumBytes> actual{};
        if (!SodiumReady()) {
            error = "libsodium failed to initialise";
            return std::nullopt;
        }
        crypto_generichash(actual.data(), actual.size(), body.data(), body.size(), nullptr, 0);
        // The checksum covers the body only, so the header fields rely on their own checks above.
        if (!std::equal(actual.begin(), actual.end(), sum.begin())) {
            error = "checksum mismatch (file damaged)";
            return std::nullopt;
        }
        auto record = DecodeBody(body, error);
        if (record) record->encrypted = false;
        return record;
    }
    if (mode != kModeEncrypted) {
        error = "unknown storage mode " + std::to_string(mode);
        return std::nullopt;
    }
    KdfLimits limits;
    limits.ops = in.U64();
    limits.mem = in.U64();
    Salt salt{};
    auto saltBytes = in.Take(kSaltBytes);
    auto nonce = in.Take(kNonceBytes);
    const std::uint32_t size = in.U32();
    if (!in.Ok()) {
        error = "file is truncated (header cut short)";
        return std::nullopt;
    }
    const std::size_t headerSize = in.Pos();
    // The second test protects the subtraction below: a size of 10 would make `size - kMacBytes`
    // wrap round to an enormous allocation.
    if (size != in.Left() || size < kMacBytes) {
        error = size > in.Left() ? "file is truncated (" + std::to_string(in.Left()) + " of " + std::to_string(size) +
                                       " encrypted bytes)"
                                 : "file is damaged (" + std::to_string(in.Left()) + " encrypted bytes, header says " +
                                       std::to_string(size) + ")";
        return std::nullopt;
    }
    // This has to precede the derivation, which takes its cost from the header. `cipher.kdf` plays
    // no part in reading, so a file written at either strength opens.
    if (!LimitsAcceptable(limits)) {
        error = "file is damaged (implausible key-derivation limits)";
        return std::nullopt;
    }
    if (!SodiumReady()) {
        error = "libsodium failed to initialise";
        return std::nullopt;
    }
    std::copy(saltBytes.begin(), saltBytes.end(), salt.begin());
    const std::optional<CachedKey> key = DeriveKey(cipher.password, salt, limits);
    if (!key) {
        error = "key derivation failed (out of memory)";
        return std::nullopt;
    }
    auto sealed = in.Take(size);
    std::vector<std::uint8_t> body(size - kMacBytes);
    unsigned long long bodySize = 0;
    // The first headerSize bytes of the file go in as associated data, exactly as they were when
    // sealed. One changed bit in header or body makes this fail, and the cause cannot be told
    // apart from a wrong password.
    if (crypto_aead_xchacha20poly1305_ietf_decrypt(body.data(), &bodySize, nullptr, sealed.data(), sealed.size(),
                                                   bytes.data(), headerSize, nonce.data(), key->key.data()) != 0) {
        error = "file is damaged or was written with another password (authentication failed)";
        return std::nullopt;
    }
    auto record = DecodeBody(body, error);
    // The decoded record holds its own copies of the names and values, so the decrypted buffer can
    // be wiped whether or not decoding succeeded.
    sodium_memzero(body.data(), body.size());
    if (record) record->encrypted = true;
    return record;
}

// Fields are set one by one as they are checked, so a mismatch in the third leaves the first two
// already written. Callers should apply to a fresh object and discard it on false. If a name
// occurs twice, the later value wins.
bool ApplyDecodedRecord(const DecodedRecord& decoded, const SaveRecordType& type, void* record, std::string& error) {
    if (decoded.typeName != type.name) {
        error = "holds a " + decoded.typeName + ", not a " + type.name;
        return false;
    }
    for (const DecodedField& field : decoded.fields) {
        const SaveFieldInfo* info = type.FindField(field.name);
        // The identifier entry is passed over here too, as its name matches no field; comparing it
        // with the expected place is up to the caller.
        if (!info) continue;  // a field this build no longer has
        if (field.tag != static_cast<std::uint8_t>(info->type)) {
            const std::string stored = KnownTag(field.tag)
                                           ? SaveFieldTypeName(static_cast<SaveFieldType>(field.tag))
                                           : "type " + std::to_string(field.tag);
            error = "field " + field.name + " is stored as " + stored + ", expected " + SaveFieldTypeName(info->type);
            return false;
        }
        // The tag equals the field's own type by now, and DecodeBody fills the value for every
        // known tag, so the optional is not empty.
        info->set(record, *field.value);
    }
    return true;
}

}  // namespace nw
