#!/usr/bin/env bash
# Builds and runs every test: plain (GCC); built with clang under AddressSanitizer and UBSan (so
# the whole tree is also checked by the second compiler, warnings as errors on both, without a
# fourth build); and the threaded modules' tests under ThreadSanitizer. Each tree is built once.
# The benchmarks are built in the clang tree only, to be compiled by both compilers; none runs
# here (they run from a Release tree of their own, see the README).
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
started=$SECONDS
# Each stage says when it starts and how much processor time (user, system) the stages before took.
times_file=$(mktemp)
stage() {
  times > "$times_file"
  echo "== $1 ($((SECONDS - started)) s since the start; processor time so far: $(tail -n 1 "$times_file"))"
}

# Every tree carries line tables only (-g1): file and line in the sanitizers' and debuggers'
# traces, at two thirds of the compile time of full debug information. The standard headers and
# the test framework's are compiled once per tree (ZR_PCH, on by default), and each module and
# test program a group of files at a time (ZR_UNITY): most of a file's compile time goes into the
# inline code of the headers it shares with its neighbours. Each test suite runs in one process
# (ZR_TESTS_PER_SUITE): a process start per test, with a sanitizer's set-up and leak check, would
# cost more than most tests take.
ci=(-DZR_BUILD_BENCHMARKS=OFF -DZR_TESTS_PER_SUITE=ON -DZR_UNITY=ON)
optimised=(-DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG")
# The tests' own code is compiled unoptimised in the plain and the clang tree (at -O1 it took
# half of the clang tree's build): the code under test keeps the tree's optimisation, and the
# platform tests' naive reference transforms keep -O1 (see CMakeLists.txt). The race checker's
# tree keeps -O1 for the tests too: its every memory access is checked, and -O0 makes many more.
test_code=(-DZR_TEST_CODE_OPTIMIZATION=-O0)
# Most of the tests' time is spent waiting: on a program they started (its window, its JACK
# server) or on the clock. Half as many tests again as there are processors run at once, so that
# one test's wait is another's processor time.
test_jobs=$((jobs + jobs / 2))

# Where the tests' JACK servers keep their shared memory, when the tests do not each have a
# /dev/shm of their own (see tests/scripts/own-shm.sh).
df -h /dev/shm || true
stage "plain build (GCC)"
bash scripts/build.sh build/test RelWithDebInfo "${ci[@]}" "${optimised[@]}" "${test_code[@]}"
stage "plain tests"
ctest --test-dir build/test --output-on-failure -j "$test_jobs"

# The code under test of the sanitizer build is optimised a little (-O1, as the sanitizers
# advise): its tests run two to three times as fast as at -O0, for little more compile time.
# This tree also builds the benchmark programs (not run), so that every target is compiled by
# both compilers with warnings as errors.
stage "AddressSanitizer/UBSan build (clang)"
CC=clang CXX=clang++ bash scripts/build.sh build/asan Debug -DZR_SANITIZE=ON "${ci[@]}" "${test_code[@]}" -DZR_BUILD_BENCHMARKS=ON \
  -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" -DCMAKE_C_FLAGS_DEBUG="-O1 -g1"
stage "AddressSanitizer/UBSan tests"
# Leaks of libraries outside our code that the leak checker is not to report are in
# scripts/lsan.supp, each with its reason.
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  LSAN_OPTIONS=suppressions=$PWD/scripts/lsan.supp \
  ctest --test-dir build/asan --output-on-failure -j "$test_jobs"

# The race checker runs over the modules whose code starts threads or is called from several:
# platform (threads, events, mutexes, sockets), core (message channel), app/util (TCP
# console), settings (tree and autosave), the block frameworks with their chain and collect
# threads, the instance that runs them (engine/instance), the chain blocks that framework B's
# chain threads share (dsp/chain), the audio device layer and the shell. The other modules'
# tests are single-threaded and stay out to keep CI time in bounds.
# Suppressions, if ever needed, go into scripts/tsan.supp with the reason for each; tests left
# out for a known open race or their run time are listed in scripts/tsan-excluded.txt, each
# with its reason.
tsan_targets=(zr_platform_tests zr_core_tests zr_app_util_tests zr_settings_tests zr_dsp_chain_tests
              zr_engine_framework_tests zr_engine_instance_tests zr_audio_io_tests zr_app_tests)
stage "ThreadSanitizer build (GCC)"
cmake -S . -B build/tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZR_TSAN=ON "${ci[@]}" "${optimised[@]}" \
  -DZR_EXCLUDED_TESTS="$PWD/scripts/tsan-excluded.txt"
cmake --build build/tsan -j "$jobs" --target "${tsan_targets[@]}"
stage "ThreadSanitizer tests"
tsan_options="halt_on_error=1 second_deadlock_stack=1"
if [ -s scripts/tsan.supp ]; then tsan_options="$tsan_options suppressions=$PWD/scripts/tsan.supp"; fi
# Targets not built register a stand-in test named <target>_NOT_BUILT; those are skipped.
TSAN_OPTIONS="$tsan_options" ctest --test-dir build/tsan --output-on-failure -j "$test_jobs" -E "_NOT_BUILT"
stage "done"
rm -f "$times_file"
