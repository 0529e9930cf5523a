# orvconf's forms in a real terminal: tmux plays the sysop, types a pack route with its routed
# nodes and saves, and the route is read back from ORVEX.CF.
echo
echo "== orvconf in a terminal: a pack route typed into the editor and saved"
if ! command -v tmux >/dev/null; then
  echo "(tmux is not installed: this step is skipped)"
else
  sock=orvdemo-$$
  tm() { tmux -f /dev/null -L "$sock" "$@"; }
  waitfor() {
    for _ in $(seq 100); do
      tm capture-pane -p -t demo 2>/dev/null | grep -qF -- "$1" && return 0
      sleep 0.1
    done
    echo "(orvconf did not show \"$1\")"
    return 1
  }
  tm new-session -d -s demo -x 80 -y 25 env TERM=screen LC_ALL=C.UTF-8 ORVEX="$ORVEX" "$BIN/orvconf"
  waitfor "Version 1.21" && tm send-keys -t demo Enter
  waitfor "[MAIN]" && tm send-keys -t demo p
  waitfor "[Pack Routing]" && tm send-keys -t demo -l "12:250/0" && tm send-keys -t demo Enter
  if waitfor "[Routed Nodes - 1]"; then
    for pattern in 250/All 3:All 12.3; do
      tm send-keys -t demo -l "$pattern" && tm send-keys -t demo Enter
    done
    waitfor "12.3"
    echo "The routed nodes of route 1 as typed (the primary address is 2:280/100):"
    tm capture-pane -p -t demo | sed -n '3,22p'
    tm send-keys -t demo F10
    waitfor "2:250/0.0" && tm send-keys -t demo F10
    waitfor "Default routing for the PACK command" && tm send-keys -t demo x
    waitfor "Save new configuration?" && tm send-keys -t demo y
  fi
  for _ in $(seq 50); do tm has-session -t demo 2>/dev/null || break; sleep 0.1; done
  tm kill-server 2>/dev/null
  echo "Route 1 in ORVEX.CF (offset 2294): the via node, then the patterns sorted (zone, net, node, point, flags):"
  od -A d -t u2 -j 2294 -N 8 "$SYS/config/ORVEX.CF" | head -1
  for i in 0 1 2; do
    od -A d -t u2 -j $((2302 + 9 * i)) -N 8 "$SYS/config/ORVEX.CF" | head -1 | tr '\n' ' '
    od -A n -t u1 -j $((2310 + 9 * i)) -N 1 "$SYS/config/ORVEX.CF"
  done
fi
