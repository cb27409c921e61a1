#!/usr/bin/env bash
# Runs each fuzz target for a while on its corpus.
#
#   fuzz/run.sh [SECONDS] [TARGET...]
#     SECONDS  per target (default 60)
#     TARGET   scene, input_script, save_record, save_body, walkthrough, command_line (default: all six)
#
# Build first:  cmake --preset fuzz && cmake --build --preset fuzz
# The corpus of each target starts from fuzz/corpus/TARGET (seeds kept in the tree) and the content or
# documentation it reads, and grows in build/fuzz/corpus/TARGET. Inputs in fuzz/regressions/TARGET
# (crashes found before, and fixed) are replayed first. A crash stops the run with exit status 1 and
# keeps its input in build/fuzz/crashes/ (copy it to fuzz/regressions/TARGET once fixed).
set -uo pipefail

seconds=${1:-60}
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(scene input_script save_record save_body walkthrough command_line)
here=$(cd "$(dirname "$0")/.." && pwd)
build=$here/build/fuzz
mkdir -p "$build/crashes"

# Leaks at exit are not what these targets look for; the suite's sanitizer build covers them.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}
export ALSOFT_DRIVERS=null SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy NW_NO_BROWSER=1
# A home of its own: what the targets save or log never lands in the user's folders.
export HOME=$build/home XDG_DATA_HOME=$build/home/.local/share XDG_CONFIG_HOME=$build/home/.config \
  XDG_CACHE_HOME=$build/home/.cache XDG_STATE_HOME=$build/home/.local/state TMPDIR=$build/tmp
mkdir -p "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME" "$XDG_STATE_HOME" "$TMPDIR"

status=0
for target in "${targets[@]}"; do
  program=$build/fuzz/fuzz_$target
  [ -x "$program" ] || { echo "fuzz: no $program (cmake --preset fuzz && cmake --build --preset fuzz)" >&2; exit 2; }
  corpus=$build/corpus/$target
  mkdir -p "$corpus"
  cp -n "$here/fuzz/corpus/$target/"* "$corpus/" 2>/dev/null
  case $target in
    scene) cp -n "$here"/content/scenes/*.json "$here"/content/prefabs/*.json "$corpus/" 2>/dev/null ;;
    walkthrough) cp -n "$here"/content/walkthroughs/*.txt "$corpus/" 2>/dev/null ;;
  esac
  regressions=$here/fuzz/regressions/$target
  if [ -d "$regressions" ] && [ -n "$(ls -A "$regressions")" ]; then
    if ! "$program" -close_fd_mask=3 "$regressions"/* >"$build/$target.regressions.log" 2>&1; then
      echo "fuzz: $target: a kept regression input crashes again:" >&2
      tail -n 30 "$build/$target.regressions.log" >&2
      status=1
      continue
    fi
  fi
  # -close_fd_mask: the targets' own messages would drown libFuzzer's.
  if "$program" "$corpus" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2560 -max_len=65536 \
      -close_fd_mask=3 -print_final_stats=1 -artifact_prefix="$build/crashes/$target-" >"$build/$target.log" 2>&1; then
    echo "fuzz: $target: $(grep -o 'stat::number_of_executed_units: *[0-9]*' "$build/$target.log" | grep -o '[0-9]*$') runs in ${seconds}s, no crash; corpus $(ls "$corpus" | wc -l) inputs"
  else
    echo "fuzz: $target: CRASH (input kept in $build/crashes/):" >&2
    grep -E 'ERROR|SUMMARY|Test unit written|#0|#1|#2|#3|#4|#5' "$build/$target.log" | head -n 30 >&2
    status=1
  fi
done
exit $status
