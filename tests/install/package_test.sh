#!/usr/bin/env bash
# `make package` builds a Debian package that holds the programs, the pages and the examples,
# depends on ncurses, suggests zip, and whose programs and pages work once unpacked.
set -euo pipefail
source=$1
work=$2
mkdir -p "$work"
# A make of its own, not a part of the make that may have started the tests.
if ! env -u MAKEFLAGS -u MAKELEVEL -u MFLAGS make -C "$source" package PACKAGE_DIR="$work" >"$work/make.log" 2>&1; then
  cat "$work/make.log" >&2
  echo "FAIL: make package" >&2
  exit 1
fi
deb=$(ls "$work"/orvex-tools_1.21_*.deb)
fail=0
dpkg-deb -c "$deb" >"$work/contents.txt"
for file in ./usr/bin/orvtools ./usr/bin/orvout ./usr/bin/orvconf ./usr/share/man/man1/orvtools.1 \
    ./usr/share/man/man1/orvout.1 ./usr/share/man/man1/orvconf.1 ./usr/share/man/man5/orvex.5 \
    ./usr/share/doc/orvex-tools/README.md ./usr/share/doc/orvex-tools/examples/crontab \
    ./usr/share/doc/orvex-tools/examples/orvex-nightly.timer ./usr/share/doc/orvex-tools/examples/orvout.service; do
  grep -q " $file\$" "$work/contents.txt" || { echo "FAIL: $file not in the package" >&2; fail=1; }
done
dpkg-deb -f "$deb" Depends | grep -q 'libncursesw6' || { echo "FAIL: no ncurses dependency" >&2; fail=1; }
[ "$(dpkg-deb -f "$deb" Suggests)" = zip ] || { echo "FAIL: zip not suggested" >&2; fail=1; }
unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
dpkg-deb -x "$deb" "$unpacked"
"$unpacked/usr/bin/orvtools" --version | grep -qx 'orvtools 1.21 (ORVEX tools)' ||
  { echo "FAIL: the packaged orvtools --version" >&2; fail=1; }
MANPAGER=cat man -l "$unpacked/usr/share/man/man1/orvtools.1" 2>/dev/null | grep -q 'EXIT STATUS' ||
  { echo "FAIL: man -l on the packaged orvtools.1" >&2; fail=1; }
grep -qx 'ExecStart=/usr/bin/orvout' "$unpacked/usr/share/doc/orvex-tools/examples/orvout.service" ||
  { echo "FAIL: the packaged orvout.service does not name /usr/bin/orvout" >&2; fail=1; }
exit $fail
