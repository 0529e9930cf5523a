# orvconf, the full-screen configuration editor. It needs a terminal of at least 80x25, so the
# demo only shows its command line; start it yourself with the line printed below.
echo
echo "orvconf edits ORVEX.CF in the directory named by ORVEX (here $ORVEX)."
show "$BIN/orvconf" /?
show "$BIN/orvconf" x
echo
echo "To edit the sample configuration, run in a terminal of 80x25 or more:"
echo "  ORVEX=$ORVEX $BIN/orvconf"
