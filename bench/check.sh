#!/usr/bin/env bash
# Times orvtools CHECK on a maximal message base (65,535 headers, 65,535 text blocks, 400 users)
# beside the sample system's configuration, net mail and outbound, against `cat` of the files
# CHECK reads (it only measures MSGTXT.BBS, never reads it), and reports its peak memory.
#   bench/check.sh [ROUNDS]
# Not part of `make test`. Builds Release in build/bench.
set -euo pipefail
ROUNDS=${1:-7}
source "$(dirname "$0")/common.sh"
bench_setup check orvtools make_sample_base make_bench_base make_sample_system
"$BUILD/make_sample_system" "$WORK" >/dev/null
"$BUILD/make_sample_base" "$WORK/config" >/dev/null
"$BUILD/make_bench_base" "$WORK/msgbase" 65535 65535

# What CHECK reads whole: the configuration files, the base files but the text, the users'
# files, the net mail messages and the outbound's packets and flow files.
readFiles=("$WORK"/config/ORVEX.* "$WORK"/msgbase/MSGHDR.BBS "$WORK"/msgbase/MSGIDX.BBS "$WORK"/msgbase/MSGTOIDX.BBS
           "$WORK"/msgbase/MSGINFO.BBS "$WORK"/msgbase/USERS.BBS "$WORK"/msgbase/LASTREAD.BBS)
readFiles+=($(find "$WORK/netmail" "$WORK/outbound" -type f))

now() { date +%s.%N; }
median() { sort -g | awk '{v[NR]=$1} END {print (NR % 2) ? v[(NR+1)/2] : (v[NR/2] + v[NR/2+1]) / 2}'; }
timed() {
  local start end status=0
  start=$(now)
  "$@" >/dev/null 2>&1 || status=$?
  end=$(now)
  # CHECK ends 1 when it finds something (the sample configuration has findings); more is a failure.
  if [ "$status" -gt 1 ]; then echo "bench: $* failed with $status" >&2; exit 1; fi
  echo "$end - $start" | bc -l
}
catFiles() { cat "${readFiles[@]}" >/dev/null; }

check="" copy=""
cat "${readFiles[@]}" >/dev/null  # both start from a warm page cache
for ((round = 1; round <= ROUNDS; round++)); do
  check+="$(timed "$BUILD/orvtools" CHECK /Q)"$'\n'
  copy+="$(timed catFiles)"$'\n'
done
peak=$( (/usr/bin/time -f '%M' "$BUILD/orvtools" CHECK /Q || true) 2>&1 >/dev/null | tail -1)
c=$(printf '%s' "$check" | median)
k=$(printf '%s' "$copy" | median)
headers=$(( $(stat -c %s "$WORK/msgbase/MSGHDR.BBS") / 187 ))
blocks=$(( $(stat -c %s "$WORK/msgbase/MSGTXT.BBS") / 256 ))
echo "Base: $headers headers, $blocks text blocks; median of $ROUNDS rounds"
printf '%-8s %10s %10s %7s %14s\n' command seconds "cat secs" ratio "peak memory"
printf '%-8s %10.3f %10.3f %7.2f %11s kB\n' CHECK "$c" "$k" "$(echo "$c / $k" | bc -l)" "$peak"
