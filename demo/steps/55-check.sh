# CHECK: one read-only look at the whole sample system, then again after a damage that a crash
# during an append leaves (the last index record cut off), and once more after INDEX repaired it.
echo
echo "=== CHECK: look at configuration, message base, net mail and outbound ==="
BASE=$SYS/msgbase
show "$BIN/orvtools" CHECK
echo
echo "== a tosser dies in the middle of an append: MSGIDX.BBS loses its last record"
truncate -s -3 "$BASE/MSGIDX.BBS"
show "$BIN/orvtools" CHECK /Q
echo
echo "== INDEX repairs what CHECK named; CHECK again"
show "$BIN/orvtools" INDEX
show "$BIN/orvtools" CHECK
