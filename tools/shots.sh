#!/usr/bin/env bash
# Plays every screenshot set-up in docs/levels/shots/ headless, as the level docs
# take them: NAME-what.txt runs in scene NAME, a walkthrough with --autoplay, a
# timed input script (lines that start with a time) with --input-script for its
# last time + 1 s. A set-up whose walkthrough fails or that crashes is named with
# the command that repeats it; no pictures are written.
#
#   tools/shots.sh [JOBS] [PROGRAM]
# Exit status 0 when every set-up ran, 1 otherwise, 2 on a usage error.
set -uo pipefail

jobs=${1:-4}
here=$(cd "$(dirname "$0")/.." && pwd)
program=${2:-$here/build/dev/src/app/nightward}
[ -x "$program" ] || { echo "shots: no game at $program (build it first)" >&2; exit 2; }
[[ "$jobs" =~ ^[0-9]+$ && "$jobs" -ge 1 ]] || { echo "shots: JOBS is a whole number from 1" >&2; exit 2; }

work=$(mktemp -d "${TMPDIR:-/tmp}/nw-shots-XXXXXX")
trap 'rm -rf "$work"' EXIT
export ALSOFT_DRIVERS=null SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy NW_NO_BROWSER=1
export program work

one() {
  local file=$1 name scene seed args
  name=$(basename "$file" .txt)
  scene=${name%%-*}
  seed=1
  [ "$scene" = Level_2 ] && seed=3  # the seed Level_2.md takes its shots with
  if grep -qE '^[[:space:]]*[0-9.]+[[:space:]]' "$file"; then
    local last
    last=$(grep -oE '^[[:space:]]*[0-9.]+' "$file" | sort -g | tail -1)
    args=(--input-script "$file" --seconds "$(awk -v t="$last" 'BEGIN { print t + 1 }')")
  else
    args=(--autoplay --walkthrough "$file")
  fi
  mkdir -p "$work/$name"
  if timeout 300 "$program" --headless --data-dir "$work/$name" --scene "$scene" --seed "$seed" "${args[@]}" \
      > "$work/$name.log" 2>&1; then
    echo "ok      $name"
  else
    echo "FAILED  $name (exit $?): $(grep -m1 -E 'Walkthrough failed|rror' "$work/$name.log")"
    echo "        nightward --headless --scene $scene --seed $seed ${args[*]}"
  fi
}
export -f one

ls "$here"/docs/levels/shots/*.txt | xargs -P "$jobs" -I{} bash -c 'one "$@"' _ {} | tee "$work/all"
failed=$(grep -c '^FAILED' "$work/all")
echo "shots: $(grep -c '^ok' "$work/all") ran, $failed failed"
[ "$failed" -eq 0 ]
