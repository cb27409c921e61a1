// The save-record decoder: any bytes open as a record or give an error, plain
// or encrypted with the build's password; a record that opens is applied to
// the game's record types; and the same bytes as a file in a save folder load
// through the store (identifier and kind checks included) or are refused.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>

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

const std::filesystem::path& Folder() {
    static const std::filesystem::path folder = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "nw_fuzz_saves_XXXXXX").string();
        return std::filesystem::path(mkdtemp(pattern.data()));
    }();
    return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    for (bool encrypt : {false, true}) {
        const nw::SaveCipher cipher{encrypt, nw::SaveStorage::BuildPassword(), nw::SaveKdfStrength::Interactive};
        std::string error;
        const auto record = nw::OpenSaveFile(bytes, cipher, error);
        if (!record) {
            if (error.empty()) __builtin_trap();  // a refusal always says why
            continue;
        }
        Apply<nw::SaveTypeSettings>(*record);
        Apply<nw::SaveTypeGame>(*record);
        Apply<nw::SaveTypePlayer>(*record);
        Apply<nw::SaveTypeDoor>(*record);
        Apply<nw::SaveTypeEnemy>(*record);
    }
    nw::SaveDefaults defaults;
    defaults.encrypt = true;
    defaults.password = nw::SaveStorage::BuildPassword();
    nw::SaveStore store(Folder(), defaults);
    std::filesystem::create_directories(Folder() / "Savegame_1");
    std::ofstream(store.PathOf("Savegame_1/SaveGame"), std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    (void)store.Load<nw::SaveTypeGame>("Savegame_1/SaveGame");
    return 0;
}
