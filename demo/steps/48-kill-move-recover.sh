# KILL, MOVE and RECOVER on a fresh copy of the sample base: messages are marked deleted, a
# board's messages go to another board, and deleted messages come back with new numbers.
# listHeaders comes from the PACK step.
echo
echo "=== KILL, MOVE and RECOVER: purge, move and undelete messages ==="
BASE=$(sed -n 's/^Wrote .* into //p' <<<"$("$BIN/make_sample_base" "$SYS/config")")
echo "Headers of the fresh sample base:"
listHeaders "$BASE/MSGHDR.BBS"

echo
echo "== KILL /P selects no board, count or age, so it asks first; anything but y leaves the base alone"
echo n | show "$BIN/orvtools" KILL /P
echo
echo "== KILL /B5 /N1: board 5 keeps only its last live message"
show "$BIN/orvtools" KILL /B5 /N1
echo
echo "== MOVE /S2 /D7: board 2 goes to board 7 (LOCAL.CHAT), deleted headers too; INDEX follows"
show "$BIN/orvtools" MOVE /S2 /D7
listHeaders "$BASE/MSGHDR.BBS"
echo
echo "== RECOVER /ALOCAL.CHAT /U: the deleted messages of that area come back as new numbers"
show "$BIN/orvtools" RECOVER /ALOCAL.CHAT /U
echo
echo "== RECOVER /B5 asks for each deleted message; this script answers y once, then its input ends"
printf y | show "$BIN/orvtools" RECOVER /B5
echo "Headers after KILL, MOVE and RECOVER:"
listHeaders "$BASE/MSGHDR.BBS"
