#!/usr/bin/env bash
# Builds the module and the tools, then runs the main job on its built-in
# default: eight seconds of synthesised music played through Vexa, written
# as the dry music, the processed music and what Vexa adds, to compare.
# Arguments go to vexa-render (say --preset "Air" or --set band1_amount=60);
# without them the music plays through the factory preset "Snarl" at full
# Amount, whose added part is plainly heard.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DKIT_TESTS=OFF -DKIT_BENCH=OFF
cmake --build build/release -j "$(nproc)"
./build/release/tools/render/vexa-render --demo out/demo "$@"
echo
echo "Listen to the three files in $PWD/out/demo:"
echo "  demo-dry.wav    the music as it was made"
echo "  demo-vexa.wav   the same music played through Vexa"
echo "  demo-added.wav  only what Vexa adds (what its Delta switch plays)"
echo "The 'added' line above says how far below the music the added part sits;"
echo "build/release/tools/render/vexa-render --survey shows it for every factory preset."
