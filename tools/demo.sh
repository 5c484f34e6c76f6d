#!/usr/bin/env bash
# Builds the module and the tools, then runs the main job on its built-in
# default: shows what a host sees of the module.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DKIT_TESTS=OFF -DKIT_BENCH=OFF
cmake --build build/release -j "$(nproc)"
./build/release/tools/info/vexa-info --module build/release/vexa/velmo-vexa.clap
