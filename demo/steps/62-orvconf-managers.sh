# The echo area manager and the node export manager of orvconf, driven in a detached tmux
# session of 80x25: an area is added with an export completed from its origin address, then
# NOLINK reads the new area files. The files are put back as they were afterwards.
echo
echo "=== orvconf: the echo area manager and the node export manager ==="
if ! command -v tmux >/dev/null; then
  echo "(tmux is not installed: skipped)"
  return 0 2>/dev/null || exit 0
fi
MANAGERS_SAVED=$SYS/areas-before-orvconf
mkdir -p "$MANAGERS_SAVED" && cp "$SYS"/config/ORVEX.{CF,AR,AX,ND} "$MANAGERS_SAVED"/
TMUX_SOCKET=orvdemo-$$
tmux_do() { tmux -f /dev/null -L "$TMUX_SOCKET" "$@"; }
# Sends the keys one by one and gives the screen a moment to follow.
keys() { for k in "$@"; do tmux_do send-keys -t demo "$k"; sleep 0.15; done; }
screen() { sleep 0.3; tmux_do capture-pane -t demo -p | sed -e 's/[[:space:]]*$//' | sed -e '/^$/N;/^\n$/D'; }

tmux_do new-session -d -s demo -x 80 -y 25 "env TERM=screen ORVEX=$ORVEX $BIN/orvconf"
sleep 0.5
keys Enter e
echo
echo "== \"Echo areas\": the first area of the sample system"
screen
keys F4
echo
echo "== F4: every area in a list (board, group, flags A P S T K, name)"
screen
keys Escape IC demo.echo Enter Enter "Areas of the demo" Enter Enter 150 F3 250/12 F10
echo
echo "== Ins, a new area: the export text 250/12 was completed from the origin address"
screen
keys F10 F10 n
echo
echo "== \"Node export manager\": the first node"
screen
keys F10 x n
sleep 0.5
tmux_do kill-server 2>/dev/null

echo
echo "== NOLINK reads the area files the manager wrote: DEMO.ECHO has one link"
show "$BIN/orvtools" NOLINK
cp "$MANAGERS_SAVED"/ORVEX.{CF,AR,AX,ND} "$SYS"/config/
