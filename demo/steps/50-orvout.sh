# ORVOUT: the sample net mail is routed, packed into packets for the via systems, compressed
# into zip bundles and handed to the mailer in BinkleyTerm flow files.
echo
echo "=== ORVOUT: pack the outgoing net mail and hand it to the mailer ==="
"$BIN/make_sample_netmail" "$SYS"
listNetmail() { (cd "$SYS/netmail" && ls -l --time-style=+ *.MSG | awk '{print "   " $NF, $5 " bytes"}'); }
listOutbound() {
  echo "Outbound directory:"
  (cd "$SYS/outbound" && ls -l --time-style=+ | awk 'NR > 1 {print "   " $NF, $5 " bytes"}')
  for flow in "$SYS"/outbound/*.?LO; do
    [ -e "$flow" ] || continue
    echo "Flow file $(basename "$flow") (what the mailer sends to that node):"
    sed 's/^/   /' "$flow"
  done
}
# The packets inside the bundles, read back without touching the bundles.
showBundles() {
  local unpacked
  unpacked=$(mktemp -d)
  for bundle in "$SYS"/outbound/*.[A-Z][A-Z][0-9A-Z]; do
    case "$bundle" in *.?LO|*.PKT) continue ;; esac
    echo "Bundle $(basename "$bundle"):"
    unzip -l "$bundle" | sed 's/^/   /'
    unzip -q -o "$bundle" -d "$unpacked"
  done
  "$BIN/show_packet" "$unpacked"/*.PKT | sed 's/^/   /'
  rm -rf "$unpacked"
}
echo "Net mail waiting:"
listNetmail
echo "Archiver for the nodes: packers[0] = \"zip -j -m\"; 2:280/3 has no compression (ORVEX.ND)."
echo
echo "== the default pack routing (zone 1 via 2:280/1) and the hub's own mail"
show "$BIN/orvout"
listOutbound
showBundles
echo
echo "== a command line names a route for one run; /C packs the crash mail too"
echo "   (the hub's bundle still waits for the mailer, so the crash mail goes into it)"
show "$BIN/orvout" 2:250/10 /C
listOutbound
showBundles
echo "Left in the net mail directory (sent marks kept, the file attach for the mailer):"
listNetmail
echo
echo "== the mailer is talking to 2:250/10 (its busy flag 00fa000a.bsy): the packet waits"
touch "$SYS/outbound/00fa000a.bsy"
"$BIN/make_sample_netmail" "$SYS" >/dev/null
show "$BIN/orvout" 2:250/10
rm -f "$SYS/outbound/00fa000a.bsy"
echo "== the session is over; the next run bundles it"
show "$BIN/orvout" 2:250/10
listOutbound
echo
echo "== help, and a route without VIA"
show "$BIN/orvout" /?
show "$BIN/orvout" 2:250/10 2:250/11
