# INDEX: the sample message base is written by the sample-base tool, its three index files are
# spoiled, and INDEX rebuilds them from the headers alone.
echo
echo "=== INDEX: rebuild the index files of the message base ==="
BASE=$("$BIN/make_sample_base" "$SYS/config" | sed -n 's/^Wrote .* into //p')
echo "Sample message base in $BASE: 10 messages in boards 1, 2, 3 and 5,"
echo "three of them deleted and three received (one deleted and received)."
rm -f "$BASE/MSGIDX.BBS"
: > "$BASE/MSGTOIDX.BBS"
head -c 406 /dev/zero > "$BASE/MSGINFO.BBS"
show "$BIN/orvtools" INDEX
echo
echo "MSGINFO.BBS: lowMsg, highMsg, totalActive, then the counts of boards 1 to 5:"
od -A n -t u2 -N 16 "$BASE/MSGINFO.BBS"
echo "MSGIDX.BBS: message number (65535 = deleted) and board per header:"
od -A n -t u1 -w3 -v "$BASE/MSGIDX.BBS" | awk '{printf "   %5d  board %d\n", $1 + 256 * $2, $3}'
echo "MSGTOIDX.BBS: the addressee, or a mark for deleted and received messages:"
od -A n -c -w36 -v "$BASE/MSGTOIDX.BBS" | cut -c1-56
show "$BIN/orvtools" INDEX NOW
