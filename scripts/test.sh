#!/usr/bin/env bash
# Builds and runs every test: once plain, once under AddressSanitizer and UBSan.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
bash scripts/build.sh build/test RelWithDebInfo
ctest --test-dir build/test --output-on-failure -j "$jobs"
bash scripts/build.sh build/asan Debug -DZR_SANITIZE=ON -DZR_BUILD_BENCHMARKS=OFF
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build/asan --output-on-failure -j "$jobs"
