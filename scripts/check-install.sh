#!/usr/bin/env bash
# check-install.sh <build-dir>: the install step puts the program under the prefix it is given
# (bin/zorvikrurez, runnable), and the build script builds only the targets it is asked for.
set -euo pipefail
build=$1
root=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cmake --install "$build" --prefix "$work/prefix" >/dev/null
if [ ! -x "$work/prefix/bin/zorvikrurez" ]; then
  echo "cmake --install put no runnable bin/zorvikrurez under the prefix" >&2
  exit 1
fi
if ! "$work/prefix/bin/zorvikrurez" -? | grep -q -- "-I"; then
  echo "the installed program does not run (its help does not come)" >&2
  exit 1
fi

# "help" only lists the targets: asked for it alone, the build compiles nothing.
bash "$root/scripts/build.sh" "$work/build" Release --target help -DZR_BUILD_TESTS=OFF -DZR_BUILD_BENCHMARKS=OFF \
  >"$work/build.log" 2>&1 || { cat "$work/build.log" >&2; exit 1; }
if find "$work/build" -name '*.o' | grep -q .; then
  echo "build.sh --target help compiled sources" >&2
  exit 1
fi
