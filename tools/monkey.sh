#!/usr/bin/env bash
# The random-input soak over levels, schemes and seeds: each run plays a level
# headless at full speed with --monkey SEED for SECONDS of game time (the game
# checks every frame that the player stays inside the level and above its
# floor, that no transform is non-finite and that the story never goes back),
# then the level's own walkthrough must still be completed from where the
# player stands. Each run is one of: ok; FAILED (a rule broke, a crash or a
# hang: the exit status says so); LOST (the random play lost the level: a
# death scene or the phone's death menu; or the bot died playing on after it);
# LEFT (the random taps chose Restart or Exit in a menu: the level was left, as a
# player may, and its walkthrough no longer applies); STUCK (the rules held but
# the walkthrough could not finish from where the player was left, with the goal and the position). A run that is not
# ok prints the command that repeats it (the game's --seed is the monkey's).
#
#   tools/monkey.sh [SECONDS] [SEEDS] [JOBS] [PROGRAM]
#     SECONDS  game time of random input per run (default 60)
#     SEEDS    seeds 1..SEEDS per level and scheme (default 2)
#     JOBS     runs at once (default 2)
#     PROGRAM  default build/dev/src/app/nightward
#   NW_MONKEY_LEVELS / NW_MONKEY_SCHEMES: space-separated lists to play instead of all.
# Exit status 0 when no run FAILED, 1 otherwise (LOST, LEFT and STUCK are reported,
# they are things a player can do), 2 on a usage error.
set -uo pipefail

seconds=${1:-60}
seeds=${2:-2}
jobs=${3:-2}
here=$(cd "$(dirname "$0")/.." && pwd)
program=${4:-$here/build/dev/src/app/nightward}
[ -x "$program" ] || { echo "monkey: no game at $program (build it first)" >&2; exit 2; }
[[ "$seeds" =~ ^[0-9]+$ && "$jobs" =~ ^[0-9]+$ && "$seeds" -ge 1 && "$jobs" -ge 1 ]] || {
  echo "monkey: SEEDS and JOBS are whole numbers from 1" >&2; exit 2; }
levels=${NW_MONKEY_LEVELS:-Gallery Level_1 Level_2 Level_3 Level_4 Level_5 Level_6 Level_7}
schemes=${NW_MONKEY_SCHEMES:-developer touch viewer viewer-tap viewer-gamepad headset}

work=$(mktemp -d "${TMPDIR:-/tmp}/nw-monkey-XXXXXX")
trap 'rm -rf "$work"' EXIT
# NW_UI_TRACE: the game logs every button clicked, so a run that left the level by a menu is told apart.
export ALSOFT_DRIVERS=null SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy NW_NO_BROWSER=1 NW_UI_TRACE=1
export program here seconds work

one() {
  local level=$1 scheme=$2 seed=$3 name="$1-$2-$3" status
  local args="--headless --scene $level --scheme $scheme --monkey $seed --seed $seed --seconds $seconds --walkthrough $here/content/walkthroughs/$level.txt"
  # Its own data folder: no run sees another's saves, none touches the user's.
  timeout 900 "$program" $args --data-dir "$work/$name.data" >"$work/$name.log" 2>&1
  status=$?
  local held before left
  held=$(grep -m1 'every check held' "$work/$name.log")
  before=$(sed -n '/every check held/q;p' "$work/$name.log")  # what the random play did
  if [ "$status" -eq 0 ]; then
    echo "ok $name"
  elif [ -z "$held" ]; then
    # A rule broken during the random play, a crash or a hang: a fault.
    echo "FAILED $name (exit $status): $program $args"
    grep -E 'Monkey|Watchdog|terminate|what\(\)|Assertion' "$work/$name.log" | tail -n 4 | sed 's/^/    /'
  elif [[ "$held" == *Level_End_Death* || "$held" == *"the level is lost"* || "$before" == *"Stages.Death: the player died"* ]]; then
    # The death scene, or the phone's death menu that stands in for it.
    echo "LOST $name: the random play lost the level: $program $args"
  elif left=$(grep -m1 -oE 'UiButton: (Restart|Exit|NewGame) clicked' <<<"$before"); then
    echo "LEFT $name: the random play left the level (${left#UiButton: }): $program $args"
  elif grep -q 'Stages.Death: the player died' "$work/$name.log"; then
    # The bot died playing on: the random play woke the zombies where the walkthrough does not expect them.
    echo "LOST $name: lost in the walkthrough after the random play: $program $args"
  else
    # The rules held, but the walkthrough could not finish from where the random play left the player.
    echo "STUCK $name (exit $status): $program $args"
    grep -E 'every check held|Walkthrough failed|goal .* not met' "$work/$name.log" | tail -n 2 | sed 's/^/    /'
  fi
  rm -rf "$work/$name.data"
}
export -f one

start=$(date +%s)
for level in $levels; do for scheme in $schemes; do for ((s = 1; s <= seeds; s++)); do
  echo "$level $scheme $s"
done; done; done | xargs -P "$jobs" -n 3 bash -c 'one "$@"' _ >"$work/results.txt"
elapsed=$(($(date +%s) - start))

ok=$(grep -c '^ok ' "$work/results.txt")
failed=$(grep -c '^FAILED' "$work/results.txt")
lost=$(grep -c '^LOST' "$work/results.txt")
stuck=$(grep -c '^STUCK' "$work/results.txt")
left=$(grep -c '^LEFT' "$work/results.txt")
runs=$((ok + failed + lost + left + stuck))
grep -v '^ok ' "$work/results.txt"
nl=$(echo $levels | wc -w); ns=$(echo $schemes | wc -w)
echo "monkey: $nl levels x $ns schemes x $seeds seeds x ${seconds} s: $runs runs, $failed failed, $lost lost, $left left, $stuck stuck, ${elapsed} s"
[ "$failed" -eq 0 ]
