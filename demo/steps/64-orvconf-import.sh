# The import/export menu of orvconf, driven in a detached tmux session of 80x25: an AREAS.BBS
# that crashmail's crashexport wrote (or a hand-made one without crashmail) is imported, then an
# AREAS.BBS is created from the areas and the short echo area report written. The area files are
# put back as they were afterwards.
echo
echo "=== orvconf: AREAS.BBS import and the reports ==="
if ! command -v tmux >/dev/null; then
  echo "(tmux is not installed: skipped)"
  return 0 2>/dev/null || exit 0
fi
IMPORT_SAVED=$SYS/areas-before-import
mkdir -p "$IMPORT_SAVED" && cp "$SYS"/config/ORVEX.{CF,AR,AX} "$IMPORT_SAVED"/
if command -v crashexport >/dev/null; then
  cat > "$SYS/crashmail.prefs" <<'PREFS'
SYSOP "Demo Sysop"
AKA 2:250/20.0
DOMAIN "FidoNet"
NODE 2:250/1.0 "" ""
AREA "DEMO.NEWS" 2:250/20.0 MSG "/var/spool/ftn/news"
EXPORT 2:250/1.0 2:250/2.0 2:250/2.1
DESCRIPTION "News"
AREA "DEMO.PASS" 2:250/20.0
EXPORT 2:250/1.0
PREFS
  show crashexport "$SYS/crashmail.prefs" "$SYS/areas.bbs" AREASBBS
else
  printf '; made by hand\n\nDefault origin ! Demo Sysop\n/var/spool/ftn/news DEMO.NEWS 2:250/1 2 .1\n#DEMO.PASS DEMO.PASS 2:250/1\n' \
    > "$SYS/areas.bbs"
fi
echo
echo "== the list to import"
cat "$SYS/areas.bbs"

TMUX_SOCKET=orvdemo-import-$$
tmux_do() { tmux -f /dev/null -L "$TMUX_SOCKET" "$@"; }
keys() { for k in "$@"; do tmux_do send-keys -t demo "$k"; sleep 0.15; done; }
screen() { sleep 0.3; tmux_do capture-pane -t demo -p | sed -e 's/[[:space:]]*$//' | sed -e '/^$/N;/^\n$/D'; }

tmux_do new-session -d -s demo -x 80 -y 25 "env TERM=screen ORVEX=$ORVEX $BIN/orvconf"
sleep 0.5
keys Enter i i "$SYS/areas.bbs" Enter
echo
echo "== \"Import Areas.Bbs\": the box at the end counts what came in"
screen
keys Enter c "$SYS/new-areas.bbs" Enter a n "$SYS/areas.txt" Enter Enter Escape Escape n
sleep 0.5
tmux_do kill-server 2>/dev/null

echo
echo "== the area files as they were before the import, kept by it"
ls "$SYS"/config/ORVEX.A?.BAK
echo "== \"Create Areas.Bbs file\" (the file gets the name as typed)"
cat "$SYS/new-areas.bbs"
echo "== \"export Areas config\", short (code page 437 shown in UTF-8)"
iconv -f CP437 -t UTF-8 "$SYS/areas.txt"
cp "$IMPORT_SAVED"/ORVEX.{CF,AR,AX} "$SYS"/config/
rm -f "$SYS"/config/ORVEX.A?.BAK
