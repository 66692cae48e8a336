#!/usr/bin/env bash
# build.sh <build-dir> <build-type> [--target <target>]... [extra cmake args...]
# Configures the build folder and builds the targets named with --target (for example
# "--target zorvikrurez", the program alone); without --target it builds everything: the
# program, every test and every benchmark.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=$1; type=$2; shift 2
targets=()
cmake_args=()
while [ $# -gt 0 ]; do
  case "$1" in
    --target)
      if [ $# -lt 2 ]; then echo "build.sh: --target needs a target name" >&2; exit 2; fi
      targets+=("$2"); shift 2 ;;
    *) cmake_args+=("$1"); shift ;;
  esac
done
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE="$type" "${cmake_args[@]}"
if [ ${#targets[@]} -gt 0 ]; then
  cmake --build "$dir" -j "$(nproc)" --target "${targets[@]}"
else
  cmake --build "$dir" -j "$(nproc)"
fi
