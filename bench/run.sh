#!/usr/bin/env bash
# Times orvtools INDEX, PACK, LINK, SORT, KILL, MOVE and RECOVER on a large generated message
# base against copying the files each rewrites with cp on the same disk in the same run, and
# reports the peak memory of each; then PACK /R on 10,000 net mail files against a small
# program making the same renames.
#   bench/run.sh [ROUNDS]
# Not part of `make test`. Builds Release in build/bench.
set -euo pipefail
ROUNDS=${1:-5}
source "$(dirname "$0")/common.sh"
bench_setup run orvtools make_sample_base make_bench_base make_sample_system
# The sample system's configuration and echo areas (KILL, MOVE and RECOVER read the areas).
"$BUILD/make_sample_system" "$WORK" >/dev/null
"$BUILD/make_sample_base" "$WORK/config" >/dev/null
BASE=$WORK/msgbase
SMALL=$WORK/small
cp -a "$BASE" "$SMALL"                      # the ten-message demo base, for the memory figure
"$BUILD/make_bench_base" "$BASE"
cp -a "$BASE" "$WORK/pristine"
SCRATCH=$WORK/scratch
mkdir -p "$SCRATCH"

now() { date +%s.%N; }
# Median of the numbers on standard input.
median() { sort -g | awk '{v[NR]=$1} END {print (NR % 2) ? v[(NR+1)/2] : (v[NR/2] + v[NR/2+1]) / 2}'; }

restore() { rm -rf "$BASE"; cp -a "$WORK/pristine" "$BASE"; }
# INDEX leaves index files that already match the headers alone; the timed runs start from an
# index that does not, so that INDEX writes and swaps in all three files.
staleIndex() { : > "$BASE/MSGIDX.BBS"; }

# Seconds of one run of the command; the files are restored before (not timed) by RESTORE.
RESTORE=restore
timed() {
  "$RESTORE"
  ${PREPARE:-:}
  sync
  local start end
  start=$(now)
  if ! "$@" >/dev/null 2>&1; then
    echo "bench: $* failed" >&2
    exit 1  # ends the run: a failed command must not be timed as a fast one
  fi
  end=$(now)
  echo "$end - $start" | bc -l
}

# INDEX reads the headers and the three index files and writes the index files anew, synced
# before it swaps them in; the headers are only read, so their copy is not synced.
indexOnlyFiles=(MSGIDX.BBS MSGTOIDX.BBS MSGINFO.BBS)
copyIndexOnlyFiles() {
  cp "$BASE/MSGHDR.BBS" "$SCRATCH/"
  for f in "${indexOnlyFiles[@]}"; do cp "$BASE/$f" "$SCRATCH/"; done
  sync "${indexOnlyFiles[@]/#/$SCRATCH/}"
}
# The headers and the index files, all synced.
indexFiles=(MSGHDR.BBS "${indexOnlyFiles[@]}")
copyIndexFiles() {
  for f in "${indexFiles[@]}"; do cp "$BASE/$f" "$SCRATCH/"; done
  sync "${indexFiles[@]/#/$SCRATCH/}"
}
# PACK reads and writes headers, text and the users' pointers, syncs what it writes, and is
# followed by INDEX.
packFiles=(MSGHDR.BBS MSGTXT.BBS USERS.BBS LASTREAD.BBS MSGIDX.BBS MSGTOIDX.BBS MSGINFO.BBS)
copyPackFiles() {
  for f in "${packFiles[@]}"; do cp "$BASE/$f" "$SCRATCH/"; done
  sync "${packFiles[@]/#/$SCRATCH/}"
}

# LINK reads the headers twice and writes them back in place, unsynced (as cp leaves its copy).
copyLinkFiles() { cp "$BASE/MSGHDR.BBS" "$SCRATCH/"; }
# SORT writes new headers, users' files and index files and syncs them before it swaps them
# in; the INDEX that follows finds the index files matching (it reads and compares them, and
# writes nothing), and LINK writes the headers again.
sortFiles=(MSGHDR.BBS USERS.BBS LASTREAD.BBS MSGIDX.BBS MSGTOIDX.BBS MSGINFO.BBS)
copySortFiles() {
  for f in "${sortFiles[@]}"; do cp "$BASE/$f" "$SCRATCH/"; done
  sync "${sortFiles[@]/#/$SCRATCH/}"
  cp "$BASE/MSGHDR.BBS" "$SCRATCH/MSGHDR.2"
}

# KILL in copy mode writes the headers and the index files anew and syncs them before its swap,
# and so does MOVE (both through the journal, MOVE followed by INDEX): both against copyIndexFiles.
# RECOVER writes records of the same four files in place and syncs nothing.
copyRecordFiles() { for f in "${indexFiles[@]}"; do cp "$BASE/$f" "$SCRATCH/"; done; }
# Messages of the two years of the base posted before mid-1995 are older than this.
killDays=$(( ( $(date +%s) - $(date -d 1995-01-01 +%s) ) / 86400 ))
busyBoard=1  # about a sixtieth of the base, a fifth of it deleted

declare -A seconds
for what in index copyIndexOnly copyIndex pack copyPack link copyLink sort copySort kill move recover copyRecords; do seconds[$what]=""; done
for ((round = 1; round <= ROUNDS; round++)); do
  seconds[index]+="$(PREPARE=staleIndex timed "$BUILD/orvtools" INDEX)"$'\n'
  seconds[copyIndexOnly]+="$(timed copyIndexOnlyFiles)"$'\n'
  seconds[pack]+="$(timed "$BUILD/orvtools" PACK)"$'\n'
  seconds[copyPack]+="$(timed copyPackFiles)"$'\n'
  seconds[link]+="$(timed "$BUILD/orvtools" LINK)"$'\n'
  seconds[copyLink]+="$(timed copyLinkFiles)"$'\n'
  seconds[sort]+="$(timed "$BUILD/orvtools" SORT)"$'\n'
  seconds[copySort]+="$(timed copySortFiles)"$'\n'
  seconds[kill]+="$(timed "$BUILD/orvtools" KILL /D$killDays)"$'\n'
  seconds[move]+="$(timed "$BUILD/orvtools" MOVE /S$busyBoard /D61)"$'\n'
  seconds[recover]+="$(timed "$BUILD/orvtools" RECOVER /U /B$busyBoard)"$'\n'
  seconds[copyIndex]+="$(timed copyIndexFiles)"$'\n'
  seconds[copyRecords]+="$(timed copyRecordFiles)"$'\n'
done

peakKb() {  # peak resident memory of a command, in kB
  /usr/bin/time -f '%M' "$@" 2>&1 >/dev/null | tail -1
}
restore
staleIndex
indexPeak=$(peakKb "$BUILD/orvtools" INDEX)
restore
packPeak=$(peakKb "$BUILD/orvtools" PACK)
restore
linkPeak=$(peakKb "$BUILD/orvtools" LINK)
restore
sortPeak=$(peakKb "$BUILD/orvtools" SORT)
restore
killPeak=$(peakKb "$BUILD/orvtools" KILL /D$killDays)
restore
movePeak=$(peakKb "$BUILD/orvtools" MOVE /S$busyBoard /D61)
restore
recoverPeak=$(peakKb "$BUILD/orvtools" RECOVER /U /B$busyBoard)
restore
rm -rf "$BASE"; cp -a "$SMALL" "$BASE"
smallPackPeak=$(peakKb "$BUILD/orvtools" PACK)
rm -rf "$BASE"; cp -a "$SMALL" "$BASE"
smallLinkPeak=$(peakKb "$BUILD/orvtools" LINK)
rm -rf "$BASE"; cp -a "$SMALL" "$BASE"
smallSortPeak=$(peakKb "$BUILD/orvtools" SORT)

m() { printf '%s' "${seconds[$1]}" | median; }
headers=$(( $(stat -c %s "$WORK/pristine/MSGHDR.BBS") / 187 ))
blocks=$(( $(stat -c %s "$WORK/pristine/MSGTXT.BBS") / 256 ))
echo "Base: $headers headers, $blocks text blocks, every fifth message deleted; median of $ROUNDS rounds"
printf '%-8s %10s %10s %7s %14s\n' command seconds "cp secs" ratio "peak memory"
printf '%-8s %10.3f %10.3f %7.2f %11s kB\n' INDEX "$(m index)" "$(m copyIndexOnly)" "$(echo "$(m index) / $(m copyIndexOnly)" | bc -l)" "$indexPeak"
printf '%-8s %10.3f %10.3f %7.2f %11s kB\n' PACK "$(m pack)" "$(m copyPack)" "$(echo "$(m pack) / $(m copyPack)" | bc -l)" "$packPeak"
printf '%-8s %10.3f %10.3f %7.2f %11s kB\n' LINK "$(m link)" "$(m copyLink)" "$(echo "$(m link) / $(m copyLink)" | bc -l)" "$linkPeak"
printf '%-8s %10.3f %10.3f %7.2f %11s kB\n' SORT "$(m sort)" "$(m copySort)" "$(echo "$(m sort) / $(m copySort)" | bc -l)" "$sortPeak"
echo "Ten-message demo base, peak memory: PACK $smallPackPeak kB, LINK $smallLinkPeak kB, SORT $smallSortPeak kB"
printf '%-8s %10.3f %10.3f %7.2f %11s kB\n' KILL "$(m kill)" "$(m copyIndex)" "$(echo "$(m kill) / $(m copyIndex)" | bc -l)" "$killPeak"
printf '%-8s %10.3f %10.3f %7.2f %11s kB\n' MOVE "$(m move)" "$(m copyIndex)" "$(echo "$(m move) / $(m copyIndex)" | bc -l)" "$movePeak"
printf '%-8s %10.3f %10.3f %7.2f %11s kB\n' RECOVER "$(m recover)" "$(m copyRecords)" "$(echo "$(m recover) / $(m copyRecords)" | bc -l)" "$recoverPeak"
echo "KILL /D$killDays kills what was posted before 1995; MOVE and RECOVER work on board $busyBoard"

# PACK /R: the demo base and 10,000 net mail files numbered 8, 11, 14 ..., every one of which
# is renamed. The renumbering is PACK /R less PACK of the same base, against a perl loop that
# makes the same renames.
NET=$WORK/netsys
"$BUILD/make_sample_system" "$NET" >/dev/null
"$BUILD/make_sample_base" "$NET/config" >/dev/null
cp -a "$NET/msgbase" "$WORK/netbase.pristine"
perl -e 'my $d = shift; for my $i (1 .. 10000) {
  open(my $f, ">", "$d/" . (3 * $i + 5) . ".MSG") or die "$!"; print $f "x" x 190, "Hello\r\0"; close $f }' "$NET/netmail"
printf '\x10\x00' >"$NET/netmail/LASTREAD.BBS"
cp -a "$NET/netmail" "$WORK/netmail.pristine"
restoreNet() {
  rm -rf "$NET/netmail" "$NET/msgbase"
  cp -a "$WORK/netmail.pristine" "$NET/netmail"
  cp -a "$WORK/netbase.pristine" "$NET/msgbase"
}
renameLoop() {
  perl -e 'my $d = shift; for my $i (1 .. 10000) { rename("$d/" . (3 * $i + 5) . ".MSG", "$d/$i.MSG") or die "$!" }' \
    "$NET/netmail"
}
renumber="" plain="" loop=""
for ((round = 1; round <= ROUNDS; round++)); do
  renumber+="$(RESTORE=restoreNet ORVEX=$NET/config/ timed "$BUILD/orvtools" PACK /R)"$'\n'
  plain+="$(RESTORE=restoreNet ORVEX=$NET/config/ timed "$BUILD/orvtools" PACK)"$'\n'
  loop+="$(RESTORE=restoreNet timed renameLoop)"$'\n'
done
restoreNet
ORVEX=$NET/config/ "$BUILD/orvtools" PACK /R >/dev/null 2>&1
if [ ! -e "$NET/netmail/10000.MSG" ] || [ -e "$NET/netmail/30005.MSG" ]; then
  echo "bench: PACK /R did not renumber the net mail" >&2
  exit 1
fi
r=$(printf '%s' "$renumber" | median)
p=$(printf '%s' "$plain" | median)
l=$(printf '%s' "$loop" | median)
echo "PACK /R of 10,000 net mail files beside the demo base: median of $ROUNDS rounds"
printf '%-10s %10s %10s %10s %7s\n' command seconds "PACK secs" "loop secs" ratio
printf '%-10s %10.3f %10.3f %10.3f %7.2f\n' "PACK /R" "$r" "$p" "$l" "$(echo "($r - $p) / $l" | bc -l)"
