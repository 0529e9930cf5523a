# ORVOUT: the sample net mail is routed and packed into packets for the via systems.
echo
echo "=== ORVOUT: pack the outgoing net mail ==="
"$BIN/make_sample_netmail" "$SYS"
listNetmail() { (cd "$SYS/netmail" && ls -l --time-style=+ *.MSG | awk '{print "   " $NF, $5 " bytes"}'); }
echo "Net mail waiting:"
listNetmail
echo
echo "== the default pack routing (zone 1 via 2:280/1) and the hub's own mail"
show "$BIN/orvout"
echo "Packets in the outbound directory:"
"$BIN/show_packet" "$SYS"/outbound/*.PKT | sed 's/^/   /'
echo
echo "== a command line names a route for one run; /C packs the crash mail too"
show "$BIN/orvout" 2:250/10 /C
"$BIN/show_packet" "$SYS"/outbound/*.PKT | sed 's/^/   /'
echo "Left in the net mail directory (sent marks kept, the file attach for the mailer):"
listNetmail
echo
echo "== help, and a route without VIA"
show "$BIN/orvout" /?
show "$BIN/orvout" 2:250/10 2:250/11
