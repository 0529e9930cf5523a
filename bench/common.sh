# Sourced by the bench scripts. bench_setup NAME TARGET... builds the targets in a Release build
# in build/bench, makes the work directory WORK below it (removed at exit unless KEEP is set)
# and points ORVEX at WORK/config/. It sets ROOT, BUILD and WORK.
bench_setup() {
  local name=$1
  shift
  ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
  BUILD=$ROOT/build/bench
  # The build's packages, and bc and GNU time for the figures.
  make -C "$ROOT" --no-print-directory deps EXTRA_PACKAGES="bc time" >/dev/null
  cmake -S "$ROOT" -B "$BUILD" -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$BUILD" -j2 --target "$@" >/dev/null
  WORK=$(mktemp -d "$BUILD/$name.XXXXXX")
  trap '[ -n "${KEEP:-}" ] || rm -rf "$WORK"' EXIT
  export ORVEX=$WORK/config/
}
