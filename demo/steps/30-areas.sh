# STAT and NOLINK on the echo areas of the sample system: STAT reports the traffic counters and
# clears them, NOLINK finds areas with fewer than two links. The area files and ORVEX.CF are
# put back as they were at the end, for the steps that follow.
echo
echo "=== STAT and NOLINK: echo mail statistics and areas with few links ==="
AREAS_SAVED=$SYS/areas-before-stat
mkdir -p "$AREAS_SAVED" && cp "$SYS"/config/ORVEX.{CF,AR,AX,ND} "$AREAS_SAVED"/
STATLOG=$SYS/config/ECHOSTAT.LOG
# The report's box lines are code page 437; shown here in the terminal's character set.
show_report() { iconv -f CP437 -t UTF-8 "$STATLOG" 2>/dev/null || cat "$STATLOG"; }
ax_counters() {
  local n=0 size
  size=$(stat -c %s "$SYS/config/ORVEX.AX")
  while [ $((n * 54)) -lt "$size" ]; do
    printf '   %-38s' "$(dd if="$SYS/config/ORVEX.AX" bs=1 skip=$((n * 54)) count=41 2>/dev/null | tr -d '\0')"
    od -A n -t u2 -j $((n * 54 + 43)) -N 4 "$SYS/config/ORVEX.AX" | awk '{printf "  messages %5d  dupes %5d\n", $1, $2}'
    n=$((n + 1))
  done
}

echo
echo "== the counters in ORVEX.AX before the report:"
ax_counters
echo
echo "== a report of group A only, in plain characters: the counters stay"
show "$BIN/orvtools" STAT /C /GA
show_report
echo
echo "== the full report, sorted by board, in box characters: a new period starts"
rm -f "$STATLOG"
show "$BIN/orvtools" STAT /B /E
show_report
echo "ORVEX.AX afterwards, back in name order with the counters cleared:"
ax_counters
echo
echo "== a second report finds no messages"
show "$BIN/orvtools" STAT /C
tail -n 13 "$STATLOG"
echo
echo "== more than 29 groups are refused"
show "$BIN/orvtools" STAT /GABCDEFGHIJKLMNOPQRSTUVWXYZABCD

echo
echo "== NOLINK reports the active areas with no link or one link"
show "$BIN/orvtools" NOLINK
echo
echo "== NOLINK /P /I marks the passthrough areas among them inactive"
show "$BIN/orvtools" NOLINK /P /I
echo
echo "== NOLINK /D marks the rest deleted; the inactive area is passed over"
show "$BIN/orvtools" NOLINK /D
echo "Area flags in ORVEX.AR now (bit 0 active, bit 1 passthrough, bit 6 deleted):"
size=$(stat -c %s "$SYS/config/ORVEX.AR")
n=0
while [ $((n * 686)) -lt "$size" ]; do
  printf '   %-40s' "$(dd if="$SYS/config/ORVEX.AR" bs=1 skip=$((n * 686)) count=41 2>/dev/null | tr -d '\0')"
  od -A n -t x1 -j $((n * 686 + 185)) -N 1 "$SYS/config/ORVEX.AR"
  n=$((n + 1))
done
show "$BIN/orvtools" NOLINK
cp "$AREAS_SAVED"/ORVEX.* "$SYS/config/" && rm -r "$AREAS_SAVED"
