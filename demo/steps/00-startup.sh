# Start-up: the sample system, the banner and help, and fatal errors of the start-up.
"$BIN/make_sample_system" "$SYS" || exit 1
echo "Sample system written: $(cd "$SYS" && find . -type f | sort | tr '\n' ' ')"
cf_sum() { md5sum "$SYS/config/ORVEX.CF" | cut -d' ' -f1; }

echo
echo "== orvtools without a command: banner on stderr, help on stdout, ORVEX.CF untouched"
before=$(cf_sum)
show "$BIN/orvtools"
[ "$before" = "$(cf_sum)" ] && echo "ORVEX.CF unchanged"

echo
echo "== a command word that selects nothing prints the help as well"
show "$BIN/orvtools" XYZZY

echo
echo "== ORVEX.CF one byte short: fatal error 248"
cp "$SYS/config/ORVEX.CF" "$SYS/ORVEX.CF.good"
head -c 14619 "$SYS/ORVEX.CF.good" > "$SYS/config/ORVEX.CF"
show "$BIN/orvtools"

echo
echo "== ORVEX pointing at a directory without ORVEX.CF: fatal error 244"
ORVEX=$SYS/netmail show "$BIN/orvtools"
mv "$SYS/ORVEX.CF.good" "$SYS/config/ORVEX.CF"
