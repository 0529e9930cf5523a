# SORT and LINK: the sample base is shuffled as if its mail had been tossed out of order; SORT
# puts the headers in date order and numbers them to match, and the INDEX and LINK that follow
# it by themselves chain the replies of each board by subject. LINK /C then stores the subjects
# without their "Re:" prefixes.
echo
echo "=== SORT and LINK: date order and reply chains ==="
BASE=$("$BIN/make_sample_base" "$SYS/config" | sed -n 's/^Wrote .* into //p')
# One line per header: number, date and time, board, subject, reply links, deleted mark.
listChains() {
  local file=$1 count i number prev next board attr length
  count=$(( $(stat -c %s "$file") / 187 ))
  for ((i = 0; i < count; i++)); do
    read -r number prev next <<<"$(od -A n -t u2 -j $((i * 187)) -N 6 "$file")"
    read -r attr _ board <<<"$(od -A n -t u1 -j $((i * 187 + 24)) -N 3 "$file")"
    read -r length <<<"$(od -A n -t u1 -j $((i * 187 + 114)) -N 1 "$file")"
    printf '   #%-2s %s %s  board %s  %-17s previous %-2s next %-2s%s\n' "$number" \
      "$(dd if="$file" bs=1 skip=$((i * 187 + 34)) count=8 status=none)" \
      "$(dd if="$file" bs=1 skip=$((i * 187 + 28)) count=5 status=none)" "$board" \
      "$(dd if="$file" bs=1 skip=$((i * 187 + 115)) count="$length" status=none)" "$prev" "$next" \
      "$( (( attr & 1 )) && echo '  deleted')"
  done
}
# The headers in the order a tosser met them; each keeps its text blocks.
shuffled=$(mktemp)
for record in 7 2 9 0 4 1 8 3 6 5; do
  dd if="$BASE/MSGHDR.BBS" bs=187 skip=$record count=1 status=none >>"$shuffled"
done
cat "$shuffled" >"$BASE/MSGHDR.BBS"
rm -f "$shuffled"
echo "Headers as tossed, out of date order:"
listChains "$BASE/MSGHDR.BBS"
show "$BIN/orvtools" SORT
echo "Headers after SORT (and the INDEX and LINK that follow it):"
listChains "$BASE/MSGHDR.BBS"
show "$BIN/orvtools" LINK /C
echo "Subjects after LINK /C:"
listChains "$BASE/MSGHDR.BBS"
