#!/usr/bin/env bash
# Builds everything and runs every test: a plain build, the Windows build
# under Wine, a bounded fuzz run, and the same suite under AddressSanitizer
# and UndefinedBehaviorSanitizer. Each step says how long the run has taken
# and how much disk is free.
#
# A build tree is removed once its step has passed, so the run needs room
# for its largest tree (the sanitizer build, about 1.2 GB) rather than for all
# of them at once; KIT_KEEP_BUILDS=1 keeps them for quicker reruns.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
jobs=$(nproc)

bash tools/deps.sh

step() { echo "== $1 (at ${SECONDS} s, $(df -h --output=avail . | tail -1 | tr -d ' ') free)"; }
done_with() { [ "${KIT_KEEP_BUILDS:-0}" = 1 ] || rm -rf "$@"; }

# Editor tests need a display; start a private virtual one when there is none.
if [ -z "${DISPLAY:-}" ]; then
  for n in $(seq 90 140); do
    [ -e /tmp/.X11-unix/X$n ] || [ -e /tmp/.X$n-lock ] || { display=":$n"; break; }
  done
  Xvfb "$display" -screen 0 1920x1200x24 -nolisten tcp -noreset >/dev/null 2>&1 &
  xvfb_pid=$!
  trap 'kill $xvfb_pid 2>/dev/null || true' EXIT
  export DISPLAY=$display
  for _ in $(seq 50); do [ -e /tmp/.X11-unix/X${display#:} ] && break; sleep 0.1; done
fi

step "plain build and tests"
# Optimised as a release is, without debug information: the tests' own
# files are most of the build, and debug information makes each take over
# half as long again (CI may have two cores).
cmake -S . -B build/check -G Ninja -DCMAKE_BUILD_TYPE=Release \
  "-DCMAKE_CXX_FLAGS_RELEASE=-O2 -DNDEBUG" "-DCMAKE_C_FLAGS_RELEASE=-O2 -DNDEBUG"
cmake --build build/check -j "$jobs"
ctest --test-dir build/check -j "$jobs" --output-on-failure

step "Windows build and tests under Wine"
bash tools/check_windows.sh
done_with build/windows build/windows-wine build/windows-shots

step "fuzzing"
if [ -f fuzz/CMakeLists.txt ]; then
  CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=Release \
    "-DCMAKE_CXX_FLAGS_RELEASE=-O2 -DNDEBUG -gline-tables-only" \
    "-DCMAKE_C_FLAGS_RELEASE=-O2 -DNDEBUG -gline-tables-only" \
    -DKIT_FUZZ=ON -DKIT_TESTS=OFF -DKIT_BENCH=OFF -DKIT_EDITOR=OFF
  cmake --build build/fuzz -j "$jobs" --target fuzzers
  bash fuzz/run.sh build/fuzz "${KIT_FUZZ_SECONDS:-60}"
  done_with build/fuzz
fi
done_with build/check

step "sanitizer build and tests"
# Line tables are all a sanitizer's report needs to name files and lines.
# The libraries at -O1 (the tests stay at -O0) run the suite in half the
# time; programs linked at fixed addresses carry no relocations for the
# sanitizers' many tables. Together they take a third off the tree's size.
cmake -S . -B build/sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKIT_SANITIZE=ON -DKIT_BENCH=OFF \
  "-DCMAKE_CXX_FLAGS_DEBUG=-g1 -O1" "-DCMAKE_C_FLAGS_DEBUG=-g1 -O1" -DCMAKE_EXE_LINKER_FLAGS=-no-pie
cmake --build build/sanitize -j "$jobs"
# The leak checker stops every thread of a process at its exit, and its
# tracer now and then crashes on one of the software GL driver's rasteriser
# threads (a few runs in a hundred). The driver rasterises on the calling
# thread when told to use none, which takes most of that away. Only the
# programs that make a GL context (labelled gl) may run a second time: a
# real fault fails twice, while everything else runs once, so a flaky fault
# anywhere else fails the check.
export LP_NUM_THREADS=0 ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir build/sanitize -j "$jobs" --output-on-failure -LE '^gl$'
ctest --test-dir build/sanitize -j "$jobs" --output-on-failure -L '^gl$' --repeat until-pass:2
unset LP_NUM_THREADS ASAN_OPTIONS UBSAN_OPTIONS
done_with build/sanitize

step "all checks passed"
