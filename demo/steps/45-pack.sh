# PACK: the deleted messages of the sample base go for good, the rest are numbered 1, 2, 3 ...
# with their text blocks laid out contiguously; INDEX runs by itself afterwards.
echo
echo "=== PACK: compact and renumber the message base ==="
BASE=$(sed -n 's/^Wrote .* into //p' <<<"$("$BIN/make_sample_base" "$SYS/config")")
# One line per header: number, reply links, first text block, block count, board, deleted mark.
listHeaders() {
  local file=$1 count i fields attr
  count=$(( $(stat -c %s "$file") / 187 ))
  for ((i = 0; i < count; i++)); do
    read -r -a fields <<<"$(od -A n -t u2 -j $((i * 187)) -N 12 "$file")"
    read -r -a attr <<<"$(od -A n -t u1 -j $((i * 187 + 24)) -N 3 "$file")"
    printf '   #%-3s links %s/%s  text blocks %2s..+%s  board %s%s\n' "${fields[0]}" "${fields[1]}" \
      "${fields[2]}" "${fields[4]}" "${fields[5]}" "${attr[2]}" "$( (( attr[0] & 1 )) && echo '  deleted')"
  done
}
echo "Headers before:"
listHeaders "$BASE/MSGHDR.BBS"
show "$BIN/orvtools" PACK /B
echo "Headers after:"
listHeaders "$BASE/MSGHDR.BBS"
echo "Backups kept because of /B, and what else is in the base directory:"
ls "$BASE" | sed 's/^/   /'
