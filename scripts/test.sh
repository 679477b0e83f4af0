#!/usr/bin/env bash
# Builds everything with the address and undefined-behaviour sanitizers and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
kw_install_deps test
# Every C++ file of the tree keeps the format of .clang-format.
if ! format_report=$(git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run --Werror 2>&1); then
  printf '%s\n' "$format_report" | head -20 >&2
  echo "Files differ from .clang-format; to mend them: git ls-files '*.cpp' '*.h' | xargs clang-format -i" >&2
  exit 1
fi
# A new user's first minutes: the README's run command in a fresh clone of what is committed,
# headless for three seconds. It builds its own Release tree, so a file the game needs at run time
# that only some other target makes is caught here. KW_SKIP_CLONE_RUN=1 skips it while iterating.
if [ "${KW_SKIP_CLONE_RUN:-}" != 1 ]; then
  clone=$(mktemp -d)
  trap 'rm -rf "$clone"' EXIT
  git clone -q "$PWD" "$clone/kestrelwood"
  echo "Fresh clone: ./scripts/run.sh --headless --seconds 3"
  if ! (cd "$clone/kestrelwood" && ./scripts/run.sh --headless --seconds 3 --data-dir "$clone/data" >"$clone/run.log" 2>&1); then
    tail -20 "$clone/run.log" >&2
    echo "The README's run command failed on a fresh clone." >&2
    exit 1
  fi
fi
werror=OFF
[ "${CI:-}" = "true" ] && werror=ON
# Benchmarks are measured in a Release build (see README), not here; each test program runs once.
# Line tables (-g1) are all the sanitizers' reports need (function, file and line of each frame);
# they build much quicker than full debug information, which a developer's own build keeps.
cmake -S . -B build/test -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-g1 -DKW_SANITIZE=ON -DKW_WERROR=$werror \
  -DKW_BUILD_BENCH=OFF -DKW_TEST_PER_CASE=OFF >/dev/null
cmake --build build/test -j"$(nproc)"
# Pictures come from Mesa through SDL's offscreen driver: no X server needed.
export SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-offscreen}"
export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
(cd build/test && ctest --output-on-failure -j"$(nproc)" --timeout 600)
# Every reader of outside input under libFuzzer for a short while (build/fuzz, clang; see README
# for long runs). KW_SKIP_FUZZ=1 skips it while iterating.
if [ "${KW_SKIP_FUZZ:-}" != 1 ]; then
  echo "Fuzz targets: 20 seconds each"
  scripts/fuzz.sh -t 20
fi
