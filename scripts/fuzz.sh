#!/usr/bin/env bash
# Builds the fuzz targets of fuzz/ with clang's libFuzzer and the address and undefined-behaviour
# sanitizers (in build/fuzz) and runs them.
#
#   scripts/fuzz.sh                       every target for 20 seconds (what the test command does)
#   scripts/fuzz.sh -t 3600 content       one target for an hour
#   scripts/fuzz.sh -n 10000000 -j 4      every target for ten million inputs, four at once
#
# New inputs that reach new code go to build/fuzz/corpus/NAME (the seeds in fuzz/corpus/NAME are
# only read); a crash leaves its input in build/fuzz/crashes/ and ends the run with status 1.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=20
runs=
jobs=1
while getopts "t:n:j:" opt; do
  case $opt in
    t) seconds=$OPTARG ;;
    n) runs=$OPTARG ;;
    j) jobs=$OPTARG ;;
    *) exit 2 ;;
  esac
done
shift $((OPTIND - 1))
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for dir in fuzz/corpus/*/; do targets+=("$(basename "$dir")"); done
fi

# Instrumented for coverage, optimised a little, with line tables for the reports.
CC=clang CXX=clang++ cmake -S . -B build/fuzz -DKW_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g1" "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O1 -g1" \
  -DKW_BUILD_TESTS=OFF -DKW_BUILD_BENCH=OFF >/dev/null
cmake --build build/fuzz -j"${KW_BUILD_JOBS:-$(nproc)}" --target $(printf 'fuzz_%s ' "${targets[@]}")

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
mkdir -p build/fuzz/crashes
run_one() {
  local name=$1 limit
  mkdir -p "build/fuzz/corpus/$name"
  if [ -n "$runs" ]; then limit=(-runs="$runs"); else limit=(-max_total_time="$seconds"); fi
  local dict=()
  [ -f "fuzz/$name.dict" ] && dict=(-dict="fuzz/$name.dict")
  "build/fuzz/fuzz/fuzz_$name" "${limit[@]}" "${dict[@]}" -timeout=10 -print_final_stats=1 \
    -artifact_prefix="build/fuzz/crashes/$name-" "build/fuzz/corpus/$name" "fuzz/corpus/$name" \
    >"build/fuzz/$name.log" 2>&1
}
status=0
pids=()
names=()
for name in "${targets[@]}"; do
  run_one "$name" &
  pids+=($!)
  names+=("$name")
  if [ ${#pids[@]} -ge "$jobs" ]; then
    if ! wait "${pids[0]}"; then
      status=1
      echo "fuzz_${names[0]} failed; see build/fuzz/${names[0]}.log" >&2
    fi
    pids=("${pids[@]:1}")
    names=("${names[@]:1}")
  fi
done
for i in "${!pids[@]}"; do
  if ! wait "${pids[$i]}"; then
    status=1
    echo "fuzz_${names[$i]} failed; see build/fuzz/${names[$i]}.log" >&2
  fi
done
for name in "${targets[@]}"; do
  # libFuzzer's closing figures: inputs run and their rate.
  printf 'fuzz_%s: %s inputs, %s per second\n' "$name" \
    "$(sed -n 's/^stat::number_of_executed_units: *//p' "build/fuzz/$name.log" | tail -1)" \
    "$(sed -n 's/^stat::average_exec_per_sec: *//p' "build/fuzz/$name.log" | tail -1)"
done
[ $status -eq 0 ] || tail -30 "build/fuzz/"*.log >&2
exit $status
