#!/usr/bin/env bash
# Builds and runs every test: plain (GCC), under AddressSanitizer and UBSan, under
# ThreadSanitizer, and once more built with clang, warnings as errors on both compilers.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
bash scripts/build.sh build/test RelWithDebInfo
ctest --test-dir build/test --output-on-failure -j "$jobs"
bash scripts/build.sh build/asan Debug -DZR_SANITIZE=ON -DZR_BUILD_BENCHMARKS=OFF
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build/asan --output-on-failure -j "$jobs"
# Every test runs under the race checker, the threaded ones (framework, settings tree and
# autosave, message channel, scheduler, sender, TCP console) among them. Suppressions, if ever
# needed, go into scripts/tsan.supp with the reason for each.
bash scripts/build.sh build/tsan RelWithDebInfo -DZR_TSAN=ON -DZR_BUILD_BENCHMARKS=OFF
tsan_options="halt_on_error=1 second_deadlock_stack=1"
if [ -s scripts/tsan.supp ]; then tsan_options="$tsan_options suppressions=$PWD/scripts/tsan.supp"; fi
TSAN_OPTIONS="$tsan_options" ctest --test-dir build/tsan --output-on-failure -j "$jobs"
CC=clang CXX=clang++ bash scripts/build.sh build/clang RelWithDebInfo
ctest --test-dir build/clang --output-on-failure -j "$jobs"
