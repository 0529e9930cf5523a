# The configuration as text: orvconf --export writes it, a script edits it (a new area and its
# links, a changed password), --check finds the problems of a broken copy, --import writes the
# good one, and the next export shows the change as a diff. The files are put back afterwards.
echo
echo "=== orvconf: the configuration as text (--export, --check, --import) ==="
TEXT_SAVED=$SYS/config-before-text
mkdir -p "$TEXT_SAVED" && cp "$SYS"/config/ORVEX.{CF,AR,AX,ND} "$TEXT_SAVED"/
TEXT=$SYS/orvex.txt
show "$BIN/orvconf" --export "$TEXT"
echo "== the text, from the first area on (the [system] section stands before it)"
sed -n '/^\[area\]/,/^$/p' "$TEXT" | head -18
echo "..."

echo
echo "== a script adds an area with its links and changes a node's password"
cp "$TEXT" "$SYS/orvex-before.txt"
cat >> "$TEXT" <<'AREA'

[area]
areaName = "FIDO.LINUX"
comment = "Linux on FidoNet systems"
board = 50
group = A
exports = 2:280/1.0, 2:280/2.0
AREA
sed -i 's/^password = "SECRET"$/password = "NEWSECRET"/' "$TEXT"

echo
echo "== a broken copy: every problem with its line, and nothing is written"
sed -e 's/^board = 50$/board = 250/' -e 's/^address = 2:280\/3.0$/address = 2:280\/3.x/' \
    -e 's/^sysopName = .*/sysopName = "Joe Sysop €"/' "$TEXT" > "$SYS/broken.txt"
show "$BIN/orvconf" --check "$SYS/broken.txt"
show "$BIN/orvconf" --import "$SYS/broken.txt"

echo
show "$BIN/orvconf" --check "$TEXT"
show "$BIN/orvconf" --import "$TEXT"
echo
echo "== what changed, as the next export shows it"
"$BIN/orvconf" --export - | diff -u "$SYS/orvex-before.txt" - | sed -n '3,$p'
cp "$TEXT_SAVED"/ORVEX.{CF,AR,AX,ND} "$SYS"/config/
