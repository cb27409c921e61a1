// Test scratch files (::testing::TempDir()) go to this build tree's own folder
// unless the caller chose one, so two checkouts testing at once never clash.
#include <cstdlib>

namespace {

const bool scratchChosen = [] {
    setenv("TEST_TMPDIR", NW_TEST_TMPDIR, /*overwrite=*/0);
    // The sound cache too: a test run never writes into the player's own cache folder.
    setenv("NW_SOUND_CACHE", NW_TEST_TMPDIR "/sound-cache", /*overwrite=*/1);
    return true;
}();

}  // namespace
