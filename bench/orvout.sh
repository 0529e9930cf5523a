#!/usr/bin/env bash
# Times orvout packing 10,000 net mail messages to 1,000 destinations through 32 configured
# routes, against `cat` of the same *.MSG files and against Debian's crashmail packing the same
# messages (SCAN of a *.msg net mail area with the same 32 routes), in the same run.
#   bench/orvout.sh [ROUNDS]
# Not part of `make test`. Builds Release in build/bench.
set -euo pipefail
ROUNDS=${1:-5}
source "$(dirname "$0")/common.sh"
bench_setup orvout orvout make_bench_netmail
"$BUILD/make_bench_netmail" "$WORK"
cp -a "$WORK/netmail" "$WORK/pristine"
# crashmail reads lower-case *.msg names: its copy of the same messages is renamed once.
mkdir -p "$WORK/pristine-cm" "$WORK/cmout" "$WORK/cmtmp" "$WORK/scratch"
for f in "$WORK"/pristine/*.MSG; do b=$(basename "$f" .MSG); cp "$f" "$WORK/pristine-cm/$b.msg"; done

now() { date +%s.%N; }
median() { sort -g | awk '{v[NR]=$1} END {print (NR % 2) ? v[(NR+1)/2] : (v[NR/2] + v[NR/2+1]) / 2}'; }

restore() {
  rm -rf "$WORK/netmail" "$WORK/outbound" "$WORK/cmout" "$WORK/cmtmp" "$WORK/scratch"
  mkdir -p "$WORK/outbound" "$WORK/cmout" "$WORK/cmtmp" "$WORK/scratch"
  cp -a "$WORK/$1" "$WORK/netmail"
}

timed() {  # timed PRISTINE COMMAND...
  restore "$1"
  shift
  sync
  local start end
  start=$(now)
  if ! (cd "$WORK" && "$@" >/dev/null 2>&1 </dev/null); then
    echo "bench: $* failed" >&2
    exit 1
  fi
  end=$(now)
  echo "$end - $start" | bc -l
}

catMessages() { cat "$WORK"/netmail/*.MSG >"$WORK/scratch/all"; }
crashmailScan() { crashmail SETTINGS "$WORK/crashmail.prefs" SCAN; }

declare -A seconds=([orvout]="" [cat]="" [crashmail]="")
for ((round = 1; round <= ROUNDS; round++)); do
  seconds[orvout]+="$(timed pristine "$BUILD/orvout")"$'\n'
  seconds[cat]+="$(timed pristine catMessages)"$'\n'
  if command -v crashmail >/dev/null; then seconds[crashmail]+="$(timed pristine-cm crashmailScan)"$'\n'; fi
done
restore pristine
"$BUILD/orvout" >/dev/null 2>&1
packets=$(ls "$WORK/outbound"/*.PKT | wc -l)
flows=$(ls "$WORK/outbound"/*.?LO | wc -l)
left=$(ls "$WORK/netmail" | wc -l)
restore pristine
peak=$(/usr/bin/time -f '%M' "$BUILD/orvout" 2>&1 >/dev/null | tail -1)

m() { printf '%s' "${seconds[$1]}" | median; }
echo "10000 messages, 1000 destinations, 32 routes: $packets packets in $flows flow files, $left messages left; median of $ROUNDS rounds"
printf '%-10s %10s %7s\n' program seconds "x cat"
for what in orvout cat crashmail; do
  [ -n "${seconds[$what]}" ] || continue
  printf '%-10s %10.3f %7.2f\n' "$what" "$(m "$what")" "$(echo "$(m "$what") / $(m cat)" | bc -l)"
done
echo "orvout peak memory: $peak kB"
