#!/usr/bin/env bash
# Kills a process in the middle of saving, many times, and checks after every
# kill that each record is whole and holds a value between its last durable one
# (a slot's two records, saved as one commit, always from the same save)
# and the last one handed to the store (which writes in the background, as the
# game's does, and is closed and reopened as the game quits and starts). Uses the storage test program's two hidden
# helpers (SaveCrashHelper.*).
#
#   tools/save-crash-test.sh [RUNS] [TEST_PROGRAM]
#     RUNS          kills to perform (default 200)
#     TEST_PROGRAM  default build/dev/tests/nightward_tests_storage (the README's test build)
#
# Build first:  cmake --preset dev && cmake --build --preset dev
# Exit status 0 when every run checked out, 1 otherwise.
set -uo pipefail

runs=${1:-200}
here=$(cd "$(dirname "$0")/.." && pwd)
program=${2:-$here/build/dev/tests/nightward_tests_storage}
[ -x "$program" ] || { echo "save-crash-test: no test program at $program (build nightward_tests_storage)" >&2; exit 2; }

work=$(mktemp -d "${TMPDIR:-/tmp}/nw-crash-XXXXXX")
trap 'rm -rf "$work"' EXIT
export NW_CRASH_DIR="$work/saves" NW_CRASH_LOG="$work/confirmed.log" NW_CRASH_QUEUED="$work/queued.log"

# exec: the kill must reach the test program itself, not a subshell around it.
helper() {
  exec "$program" --gtest_also_run_disabled_tests --gtest_filter="SaveCrashHelper.DISABLED_$1" --gtest_brief=1 \
    >"$work/$1.out" 2>&1
}

passed=0
failed=0
midsave=0
midslot=0
for ((i = 1; i <= runs; i++)); do
  (helper WriteUntilKilled) &
  writer=$!
  # 50..649 ms: past the start-up key derivation (~0.1 s), then anywhere in a save.
  sleep "0.$(printf '%03d' $((50 + RANDOM % 600)))"
  if ! kill -KILL "$writer" 2>/dev/null; then
    echo "run $i: the writer had already stopped:" >&2
    sed -n '1,20p' "$work/WriteUntilKilled.out" >&2
  fi
  wait "$writer" 2>/dev/null
  # A temporary file left behind means the kill landed inside a save.
  if [ -n "$(find "$NW_CRASH_DIR" -name '*.tmp' 2>/dev/null)" ]; then midsave=$((midsave + 1)); fi
  # A half-built slot folder means the kill came between the slot's two records.
  if [ -n "$(find "$NW_CRASH_DIR" -maxdepth 1 -type d -name 'Slot_1.*.tmp' 2>/dev/null)" ]; then midslot=$((midslot + 1)); fi
  if (helper CheckAfterKill); then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    echo "run $i: check failed" >&2
    sed -n '1,40p' "$work/CheckAfterKill.out" >&2
  fi
done

saves=$(wc -l <"$NW_CRASH_LOG" 2>/dev/null || echo 0)
echo "save-crash-test: $runs kills ($midsave inside a save, $midslot inside a slot's two-record commit), $passed checked out, $failed failed; $saves saves confirmed"
[ "$failed" -eq 0 ]
