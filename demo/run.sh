#!/usr/bin/env bash
# Builds a sample system in a fresh temporary directory and runs the built programs on it.
# Each step lives in demo/steps/NN-*.sh and is sourced in order with these variables set:
#   BIN   directory of the built programs      SYS  the sample system's root
#   show  a function that prints a command, runs it and prints its exit status
set -uo pipefail
BUILD_DIR=$(cd "${1:-build/release}" && pwd)
BIN=$BUILD_DIR
SYS=$(mktemp -d /tmp/orvdemo.XXXXXX)
export ORVEX=$SYS/config/
cd "$(dirname "$0")"
show() {
  printf '\n\033[1m$ %s\033[0m\n' "$*"
  "$@"
  printf '[exit status %d]\n' "$?"
}
echo "Sample system in $SYS"
for step in steps/*.sh; do
  source "$step"
done
echo
echo "The sample system stays in $SYS for a closer look."
