#!/usr/bin/env bash
# The Windows side of the checks: cross-builds the module and the test suite
# with mingw-w64 and runs it under Wine, both faces of the module (CLAP and
# VST 3) and the editors' tests on the display that check.sh provides. Needs the plain Linux build (build/check) for the
# Linux picture the Windows editor's is compared with.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
jobs=$(nproc)

bash tools/deps.sh g++-mingw-w64-x86-64-posix wine libxcomposite1

toolchain=$root/cmake/mingw-w64-x86_64.cmake
prefix=$root/build/windows-deps

# A Wine prefix of our own; test discovery runs the programs at build time.
export WINEPREFIX=$root/build/windows-wine WINEDEBUG=-all
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  timeout 120 wineboot -i >/dev/null 2>&1 || true
fi

# gtest has no mingw package: built once from Debian's sources.
if [ ! -f "$prefix/lib/cmake/GTest/GTestConfig.cmake" ]; then
  cmake -S /usr/src/googletest -B build/windows-gtest -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_GMOCK=OFF >/dev/null
  cmake --build build/windows-gtest -j "$jobs" >/dev/null
  cmake --install build/windows-gtest >/dev/null
fi

# Many programs starting at once race to start the Wine server, and one of
# them can then die before its first line: test discovery runs the test
# programs during the build, ctest runs them in parallel. The server is
# started first and kept up until the end.
wineserver -p 2>/dev/null || true  # one already up serves as well
trap 'wineserver -k 2>/dev/null || true' EXIT
timeout 60 wine cmd /c exit >/dev/null 2>&1 || true

# -O2 rather than a release's -O3: the same bits, and a quicker build.
cmake -S . -B build/windows -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
  "-DCMAKE_CXX_FLAGS_RELEASE=-O2 -DNDEBUG" "-DCMAKE_C_FLAGS_RELEASE=-O2 -DNDEBUG" \
  -DKIT_WINDOWS_PREFIX="$prefix" -DKIT_BENCH=OFF
cmake --build build/windows -j "$jobs"

# The Linux build's picture of the same editor at its 75th frame.
shots=$root/build/windows-shots
rm -rf "$shots" && mkdir -p "$shots/frames"
(cd "$shots" && KIT_SHOT="$shots/linux.png" KIT_SHOT_FRAMES="$shots/frames" \
  timeout 120 "$root/build/check/tools/editor/vexa-editor" --silent --screenshot "$shots/screen.png" \
  --settle 90 >/dev/null)
rm -rf "$shots/frames"

# Wine can hang on a first run: every test has a time limit. Even with the
# server up, a program now and then dies under Wine before its first line
# (0.01 s and no output, seen now and then): what failed runs
# once more, alone, and must pass then. A fault of ours fails both times.
run_tests() {
  KIT_LINUX_SHOT="$shots/linux.png" KIT_WINDOWS_SHOT_KEEP="$shots/windows.png" \
    KIT_WINDOWS_VST3_SHOT_KEEP="$shots/windows-vst3.png" \
    ctest --test-dir build/windows --timeout 120 --output-on-failure "$@"
}
if ! run_tests -j "$jobs"; then
  echo "== running again, one at a time, what failed under Wine"
  run_tests --rerun-failed
fi

# The engine's output for every factory preset, HQ off and on, at 44.1 and
# 48 kHz, is compared byte for byte with the Linux build's inside the suite
# above: engine_preset_hashes_test holds the hashes of the raw streams as
# the Linux build renders them (engine_preset_hashes prints them).
