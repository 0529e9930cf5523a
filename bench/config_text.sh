#!/usr/bin/env bash
# Times orvconf --export and --import of a configuration with 2,000 echo areas (each with 20
# exports and a comment) and 200 nodes against copying its four files with cp, synced as the
# import syncs the files it replaces, and reports the peak memory of both.
#   bench/config_text.sh [ROUNDS]
# Not part of `make test`. Builds Release in build/bench.
set -euo pipefail
ROUNDS=${1:-7}
source "$(dirname "$0")/common.sh"
bench_setup configtext orvconf make_sample_system
"$BUILD/make_sample_system" "$WORK" >/dev/null
SCRATCH=$WORK/scratch
mkdir -p "$SCRATCH"

# The large configuration, made by the import itself from a generated text.
"$BUILD/orvconf" --export "$WORK/base.txt"
{
  sed -n '/^\[system\]/,/^$/p' "$WORK/base.txt"
  awk 'BEGIN {
    for (a = 1; a <= 2000; a++) {
      printf "[area]\nareaName = \"BENCH.AREA.%04d\"\ncomment = \"Bench area number %d, with a comment\"\n", a, a
      printf "board = %d\ngroup = %c\nexports =", (a <= 200 ? a : 0), 65 + a % 26
      for (e = 0; e < 20; e++) printf "%s 2:%d/%d.0", (e ? "," : ""), 280 + e, (a * 7 + e) % 200 + 1
      printf "\n\n"
    }
    for (n = 1; n <= 200; n++) printf "[node]\naddress = 2:%d/%d.0\npassword = \"PW%d\"\ngroups = ABCDEF\n\n", 280 + n % 20, n, n
  }'
} > "$WORK/large.txt"
"$BUILD/orvconf" --import "$WORK/large.txt" >/dev/null
"$BUILD/orvconf" --export "$WORK/export.txt"

configFiles=("$WORK"/config/ORVEX.CF "$WORK"/config/ORVEX.AR "$WORK"/config/ORVEX.AX "$WORK"/config/ORVEX.ND)
now() { date +%s.%N; }
median() { sort -g | awk '{v[NR]=$1} END {print (NR % 2) ? v[(NR+1)/2] : (v[NR/2] + v[NR/2+1]) / 2}'; }
timed() {
  local start end
  start=$(now)
  if ! "$@" >/dev/null 2>&1; then echo "bench: $* failed" >&2; exit 1; fi
  end=$(now)
  echo "$end - $start" | bc -l
}
copyFiles() {
  cp "${configFiles[@]}" "$SCRATCH/"
  sync "$SCRATCH"/ORVEX.*
}

export="" import="" copy=""
cat "${configFiles[@]}" "$WORK/export.txt" >/dev/null  # all start from a warm page cache
for ((round = 1; round <= ROUNDS; round++)); do
  export+="$(timed "$BUILD/orvconf" --export "$WORK/again.txt")"$'\n'
  import+="$(timed "$BUILD/orvconf" --import "$WORK/export.txt")"$'\n'
  copy+="$(timed copyFiles)"$'\n'
done
cmp -s "$WORK/export.txt" "$WORK/again.txt" || { echo "bench: the export changed" >&2; exit 1; }
peakExport=$(/usr/bin/time -f '%M' "$BUILD/orvconf" --export "$WORK/again.txt" 2>&1 >/dev/null | tail -1)
peakImport=$(/usr/bin/time -f '%M' "$BUILD/orvconf" --import "$WORK/export.txt" 2>&1 >/dev/null | tail -1)
e=$(printf '%s' "$export" | median)
i=$(printf '%s' "$import" | median)
k=$(printf '%s' "$copy" | median)
areas=$(( $(stat -c %s "$WORK/config/ORVEX.AR") / 686 ))
nodes=$(( $(stat -c %s "$WORK/config/ORVEX.ND") / 97 ))
echo "Configuration: $areas areas, $nodes nodes, $(stat -c %s "$WORK/export.txt") bytes of text; median of $ROUNDS rounds"
printf '%-10s %10s %10s %7s %14s\n' command seconds "cp secs" ratio "peak memory"
printf '%-10s %10.3f %10.3f %7.2f %11s kB\n' --export "$e" "$k" "$(echo "$e / $k" | bc -l)" "$peakExport"
printf '%-10s %10.3f %10.3f %7.2f %11s kB\n' --import "$i" "$k" "$(echo "$i / $k" | bc -l)" "$peakImport"
