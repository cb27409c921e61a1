// The record decoder itself: the input is taken as a record body and sealed
// as the store seals one (checksum and header made valid), so every input
// reaches the field decoder rather than stopping at the checksum. It opens as
// a record or is refused with a reason, and an opened record is applied to
// each of the game's record types without crashing.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/storage/SaveFile.h"
#include "platform/storage/SaveStorage.h"
#include "settings/SaveRecords.h"

namespace {

template <class T>
void Apply(const nw::DecodedRecord& record) {
    T target{};
    std::string error;
    if (!nw::ApplyDecodedRecord(record, nw::SaveRecordTypeOf<T>(), &target, error) && error.empty()) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Plain: the same decoder runs behind the cipher, without a key derivation per input.
    const nw::SaveCipher cipher{false, "", nw::SaveKdfStrength::Minimum};
    std::string error;
    const std::vector<std::uint8_t> sealed = nw::SealSaveFile(std::span<const std::uint8_t>(data, size), cipher, error);
    if (sealed.empty()) {
        if (error.empty()) __builtin_trap();
        return 0;
    }
    const auto record = nw::OpenSaveFile(sealed, cipher, error);
    if (!record) {
        if (error.empty()) __builtin_trap();  // a refusal always says why
        return 0;
    }
    Apply<nw::SaveTypeSettings>(*record);
    Apply<nw::SaveTypeGame>(*record);
    Apply<nw::SaveTypePlayer>(*record);
    Apply<nw::SaveTypeDoor>(*record);
    Apply<nw::SaveTypeEnemy>(*record);
    Apply<nw::SaveTypeMoving>(*record);
    return 0;
}
