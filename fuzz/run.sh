#!/usr/bin/env bash
# Runs the fuzz targets of a fuzz build (make fuzz) for a bounded time each and ends with one
# summary line per target.
#   fuzz/run.sh BUILD_DIR SECONDS_PER_TARGET [NAME...]      (NAME: hudson_base, packet, ...)
# Each target starts from its corpus (BUILD_DIR/fuzz/corpus/NAME, made at build time) and from
# the inputs earlier runs found (BUILD_DIR/fuzz/found/NAME, kept between runs). An input that
# crashes a target is written to BUILD_DIR/fuzz/crashes/NAME/ and, as hexadecimal text, to
# fuzz/regressions/NAME/, where it becomes part of the corpus that `make test` runs: commit it
# with the fix.
set -uo pipefail
cd "$(dirname "$0")/.."
build=${1:?build directory}
seconds=${2:?seconds per target}
shift 2
names=("$@")
if [ ${#names[@]} -eq 0 ]; then
  for bin in "$build"/fuzz_*; do [ -x "$bin" ] && names+=("${bin##*/fuzz_}"); done
fi

# The sample systems of the targets live in memory where there is room for them: a command's
# syncs then cost nothing, and fuzzing is not paced by the disk.
if [ -z "${TMPDIR:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ]; then export TMPDIR=/dev/shm; fi

# What libFuzzer keeps of a failed input (slow units are not failures).
artifacts() { find "$1" -type f \( -name 'crash-*' -o -name 'leak-*' -o -name 'timeout-*' -o -name 'oom-*' \); }

summary=()
failed=0
for name in "${names[@]}"; do
  bin=$build/fuzz_$name
  found=$build/fuzz/found/$name
  crashes=$build/fuzz/crashes/$name
  log=$build/fuzz/logs/$name.log
  mkdir -p "$found" "$crashes" "$(dirname "$log")"
  crashesBefore=$(artifacts "$crashes" | wc -l)
  echo "fuzzing $name for $seconds seconds ..."
  # Standard output is closed: the commands under test print their progress there.
  "$bin" -max_total_time="$seconds" -print_final_stats=1 -close_fd_mask=1 -timeout=60 -rss_limit_mb=2560 \
    -artifact_prefix="$crashes/" "$found" "$build/fuzz/corpus/$name" >"$log" 2>&1
  status=$?
  executions=$(awk '/stat::number_of_executed_units/ {print $2}' "$log" | tail -1)
  added=$(awk '/stat::new_units_added/ {print $2}' "$log" | tail -1)
  crashesNow=$(( $(artifacts "$crashes" | wc -l) - crashesBefore ))
  if [ "$status" -ne 0 ] && [ "$crashesNow" -eq 0 ]; then crashesNow=1; fi
  if [ "$crashesNow" -gt 0 ]; then
    failed=1
    mkdir -p "fuzz/regressions/$name"
    for artifact in $(artifacts "$crashes"); do
      hex="fuzz/regressions/$name/${artifact##*/}.hex"
      [ -e "$hex" ] && continue
      { echo "# found by make fuzz on $(date -u +%Y-%m-%d); see $log"; od -An -v -tx1 "$artifact" | tr -s ' \n' ' ' | fold -w 72; echo; } >"$hex"
    done
    echo "  see $log"
  fi
  summary+=("$(printf '%-16s %12s executions %6s new inputs %3s crashes' "$name" "${executions:-0}" "${added:-0}" "$crashesNow")")
done

echo
echo "Fuzzing summary ($seconds seconds per target):"
for line in "${summary[@]}"; do echo "  $line"; done
exit $failed
