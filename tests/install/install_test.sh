#!/usr/bin/env bash
# cmake --install into a DESTDIR puts the programs, the manual pages, the README and the
# examples below the prefix, and nothing elsewhere; the examples name the installed programs.
set -euo pipefail
build=$1
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
prefix=/opt/orvex
DESTDIR=$stage cmake --install "$build" --prefix "$prefix" >/dev/null
root=$stage$prefix
docs=share/doc/orvex-tools
expected="bin/orvtools bin/orvout bin/orvconf
share/man/man1/orvtools.1 share/man/man1/orvout.1 share/man/man1/orvconf.1 share/man/man5/orvex.5
$docs/README.md $docs/examples/crontab $docs/examples/orvex-nightly.service
$docs/examples/orvex-nightly.timer $docs/examples/orvout.service $docs/examples/orvout.timer"
fail=0
for file in $expected; do
  [ -f "$root/$file" ] || { echo "FAIL: $file not installed" >&2; fail=1; }
done
for program in orvtools orvout orvconf; do
  [ -x "$root/bin/$program" ] || { echo "FAIL: bin/$program not executable" >&2; fail=1; }
done
outside=$(cd "$stage" && find . -type f ! -path ".$prefix/*")
[ -z "$outside" ] || { echo "FAIL: installed outside the prefix: $outside" >&2; fail=1; }
if grep -rn '@ORV_' "$root/$docs/examples"; then echo "FAIL: a placeholder was left" >&2; fail=1; fi
grep -q "&& $prefix/bin/orvtools KILL /U /P" "$root/$docs/examples/crontab" ||
  { echo "FAIL: the crontab does not name $prefix/bin/orvtools" >&2; fail=1; }
grep -qx "ExecStart=$prefix/bin/orvout" "$root/$docs/examples/orvout.service" ||
  { echo "FAIL: orvout.service does not name $prefix/bin/orvout" >&2; fail=1; }
grep -qx "ExecStart=$prefix/bin/orvtools SORT /Q" "$root/$docs/examples/orvex-nightly.service" ||
  { echo "FAIL: orvex-nightly.service does not name $prefix/bin/orvtools" >&2; fail=1; }
"$root/bin/orvtools" --version | grep -qx 'orvtools 1.21 (ORVEX tools)' || { echo "FAIL: --version" >&2; fail=1; }
MANPAGER=cat man -l "$root/share/man/man5/orvex.5" 2>/dev/null | grep -q 'ORVEX.CF.LCK' ||
  { echo "FAIL: man -l orvex.5" >&2; fail=1; }
exit $fail
