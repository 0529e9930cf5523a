# Messages in and out: IMPORT moves the net mail for the system's users into the net mail
# boards, POST puts a bulletin into an echo area, NOTIFY writes each linked system its list of
# areas and SEND attaches a file for another system.
echo
echo "=== IMPORT, POST, NOTIFY and SEND: messages in and out ==="
BASE=${BASE:-$SYS/msgbase}
NETMAIL=$SYS/netmail
# One line per stored message: name, from, to, subject, attribute word.
listNetmail() {
  local file
  for file in $(ls "$NETMAIL" | sort -n); do
    printf '   %-6s from %-14s to %-14s %-24s attributes 0x%04x\n' "$file" \
      "$(head -c 36 "$NETMAIL/$file" | tr -d '\0')" \
      "$(dd if="$NETMAIL/$file" bs=1 skip=36 count=36 2>/dev/null | tr -d '\0')" \
      "$(dd if="$NETMAIL/$file" bs=1 skip=72 count=72 2>/dev/null | tr -d '\0' | cut -c1-24)" \
      "$(od -A n -t u2 -j 186 -N 2 "$NETMAIL/$file")"
  done
}
# The text of a stored message: control lines shown with ^A, carriage returns as line ends.
showNetmailText() {
  tail -c +191 "$1" | tr -d '\0' | sed 's/\x01/^A/g' | tr '\r' '\n' | sed 's/^/   | /'
}
# A counted string of MSGHDR.BBS at a byte offset.
counted() {
  local length
  length=$(od -A n -t u1 -N 1 -j "$2" "$1")
  dd if="$1" bs=1 skip=$(($2 + 1)) count=$((length)) 2>/dev/null
}
# The last `n` headers of the base: number, board, from, to, subject.
lastHeaders() {
  local file=$BASE/MSGHDR.BBS n=$1 count i at
  count=$(( $(stat -c %s "$file") / 187 ))
  for ((i = count - n; i < count; i++)); do
    at=$((i * 187))
    printf '   #%-3s board %-3s from %-13s to %-13s "%s"\n' \
      "$(od -A n -t u2 -N 2 -j $at "$file" | tr -d ' ')" "$(od -A n -t u1 -N 1 -j $((at + 26)) "$file" | tr -d ' ')" \
      "$(counted "$file" $((at + 78)))" "$(counted "$file" $((at + 42)))" "$(counted "$file" $((at + 114)))"
  done
}

echo
echo "== net mail waiting in $NETMAIL:"
listNetmail
echo
echo "== IMPORT takes the mail for the users of 2:280/100 (board 3) and 2:280/101 (board 4);"
echo "   mail for the sysop, the file request and the mail in transit stay"
show "$BIN/orvtools" IMPORT
listNetmail
echo "The new headers:"
lastHeaders 2

echo
echo "== POST puts a bulletin into FIDO.NEWS (board 12); the file name may be typed in any case"
printf 'The board is closed on Sunday\r\nfor maintenance.\r\n' > "$SYS/Bulletin.Txt"
show "$BIN/orvtools" POST "/F$SYS/BULLETIN.TXT" /AFIDO.NEWS /SClosed_on_Sunday
lastHeaders 1
echo "ECHOMAIL.BBS lists header record $(od -A n -t u2 "$BASE/ECHOMAIL.BBS" | tr -s ' ' | sed 's/^ //') for the mail processor"
echo
echo "== POST refuses the net mail board"
show "$BIN/orvtools" POST "/F$SYS/BULLETIN.TXT" /B3

echo
echo "== NOTIFY /P: one message per linked system, new ones written as N.msg"
show "$BIN/orvtools" NOTIFY /P
listNetmail
first=$(ls "$NETMAIL" | grep '\.msg$' | sort -n | head -1)
echo "The text of $first:"
showNetmailText "$NETMAIL/$first"

echo
echo "== SEND attaches the newest node list for 2:280/1, crash, and deletes it when sent"
mkdir -p "$SYS/files"
echo "nodelist" > "$SYS/files/NODELIST.349"
show "$BIN/orvtools" SEND "/F$SYS/files/nodelist.*" /A2:280/1 /C /E
last=$(ls "$NETMAIL" | sort -n | tail -1)
listNetmail | grep "^   $last "
showNetmailText "$NETMAIL/$last"
echo
echo "== SEND without a destination is refused"
show "$BIN/orvtools" SEND "/F$SYS/files/nodelist.*"
