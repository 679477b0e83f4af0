#!/usr/bin/env bash
# Builds the game (Release) and runs it; arguments go to the game (for example --headless).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
kw_install_deps
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DKW_BUILD_TESTS=OFF -DKW_BUILD_BENCH=OFF >/dev/null
cmake --build build/release --target kestrelwood -j"$(nproc)"
exec build/release/app/kestrelwood "$@"
