// What one save costs the game thread: the two records the game writes at a
// stage, written in place (every fsync on the game thread) or handed to the
// background writer. Arg 0: in place, 1: background.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>

#include "platform/storage/SaveStorage.h"
#include "settings/SaveRecords.h"

namespace {

void BM_SaveGameThreadCost(benchmark::State& state) {
    namespace fs = std::filesystem;
    std::string pattern = (fs::temp_directory_path() / "nw_bench_saves_XXXXXX").string();
    const fs::path root = mkdtemp(pattern.data());
    nw::SaveDefaults defaults;
    defaults.encrypt = true;
    defaults.password = nw::SaveStorage::BuildPassword();
    {
        nw::SaveStore store(root, defaults);
        store.SetBackground(state.range(0) == 1);
        nw::SaveTypePlayer player;
        nw::SaveTypeGame game{"24.12.2026", "08:30", "Level_4", 13};
        store.Save("Savegame_1/Player", player);  // the run's one key derivation, outside the timing
        store.Flush();
        for (auto _ : state) {
            player.HP = static_cast<int>(state.iterations() % 4);
            store.Save("Savegame_1/Player", player);
            store.Save("Savegame_1/SaveGame", game);
            // The game saves at stage changes, seconds apart: let the writer catch up untimed.
            state.PauseTiming();
            store.Flush();
            state.ResumeTiming();
        }
    }
    fs::remove_all(root);
}
BENCHMARK(BM_SaveGameThreadCost)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
