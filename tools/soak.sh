#!/usr/bin/env bash
# Plays a level headless at full speed for MINUTES, the bot walking a loop
# (forward, turn, forward, turn, now and then running), samples resident memory
# and the frame cost once a minute, and fails if either grows: memory by more
# than 10 % + 16 MiB over the first minute's sample, the frame cost to more than
# twice the first minute's. The frame cost is the game's processor time over the
# minute divided by the frames it ran, so other load on the machine barely moves it.
#
#   tools/soak.sh MINUTES [SCENE] [PROGRAM]
#     SCENE    default Level_1 (developer mode: W/A/S/D and mouse look, no saves)
#     PROGRAM  default build/release/src/app/nightward, else build/dev/src/app/nightward
# Exit status 0 when memory and frame cost held, 1 otherwise, 2 on a usage error.
set -uo pipefail

minutes=${1:?usage: tools/soak.sh MINUTES [SCENE] [PROGRAM]}
scene=${2:-Level_1}
here=$(cd "$(dirname "$0")/.." && pwd)
program=${3:-}
if [ -z "$program" ]; then
  program=$here/build/release/src/app/nightward
  [ -x "$program" ] || program=$here/build/dev/src/app/nightward
fi
[ -x "$program" ] || { echo "soak: no game at $program (build it first)" >&2; exit 2; }
[[ "$minutes" =~ ^[0-9]+$ ]] && [ "$minutes" -ge 1 ] || { echo "soak: MINUTES is a whole number from 1" >&2; exit 2; }

work=$(mktemp -d "${TMPDIR:-/tmp}/nw-soak-XXXXXX")
trap 'kill "$game" 2>/dev/null; rm -rf "$work"' EXIT

# 400,000 s of game time of walking: more than any machine plays in the time given.
awk 'BEGIN {
  for (t = 0; t < 400000; t += 8) {
    printf "%g key W down\n%g key W up\n%g look 90 0\n", t, t + 3, t + 3.5
    printf "%g key LeftShift down\n%g key W down\n%g key W up\n%g key LeftShift up\n", t + 4, t + 4, t + 7, t + 7
    printf "%g look -45 0\n%g mousemove 0.5 0.5\n", t + 7.5, t + 7.6
  }
}' >"$work/walk.txt"

export ALSOFT_DRIVERS=null SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy NW_FRAME_STATS=600
"$program" --headless --dev --scene "$scene" --frames 1000000000 --input-script "$work/walk.txt" \
  --data-dir "$work/data" >"$work/out.txt" 2>"$work/err.txt" &
game=$!

ticks_per_second=$(getconf CLK_TCK)
cpu_ticks() { awk '{print $14 + $15}' "/proc/$game/stat"; }
frames_run() { grep 'frame stats:' "$work/err.txt" | tail -n 1 | awk '{print $3}'; }
first_rss=0
first_cost=0
failed=0
last_ticks=0
last_frames=0
for ((m = 1; m <= minutes; m++)); do
  sleep 60
  if ! kill -0 "$game" 2>/dev/null; then
    echo "soak: the game stopped after $((m - 1)) minutes:" >&2
    tail -n 20 "$work/err.txt" >&2
    exit 1
  fi
  rss=$(awk '/^VmRSS:/ {print $2}' "/proc/$game/status")
  ticks=$(cpu_ticks)
  frames=$(frames_run)
  frames=${frames:-0}
  cost=$(awk -v t=$((ticks - last_ticks)) -v f=$((frames - last_frames)) -v hz="$ticks_per_second" \
    'BEGIN { printf "%.4f", (f > 0 ? t * 1000 / hz / f : 1e9) }')
  last_ticks=$ticks
  last_frames=$frames
  echo "soak: minute $m: $frames frames, ${cost} ms per frame, resident $((rss / 1024)) MiB"
  if [ "$m" -eq 1 ]; then
    first_rss=$rss
    first_cost=$cost
    continue
  fi
  if [ "$rss" -gt $((first_rss + first_rss / 10 + 16384)) ]; then
    echo "soak: memory grew from $((first_rss / 1024)) to $((rss / 1024)) MiB" >&2
    failed=1
  fi
  if awk -v c="$cost" -v f="$first_cost" 'BEGIN { exit !(c > 2 * f) }'; then
    echo "soak: frames slowed from $first_cost to $cost ms" >&2
    failed=1
  fi
done
if [ "$failed" -eq 0 ]; then echo "soak: $minutes minutes of $scene: memory and frame cost held"; fi
exit $failed
