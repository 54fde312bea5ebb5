#!/usr/bin/env bash
# Builds the fuzz targets of fuzz/ with clang into build/fuzz, runs each over its seed
# corpus, then fuzzes each for the given seconds (default 60):
#
#     scripts/fuzz.sh            # a minute each
#     scripts/fuzz.sh 5          # five seconds each
#     scripts/fuzz.sh --built 5  # the test command's run: the build of the tree built them
#
# What a run finds new goes to build/fuzz/corpus/<target>, so longer runs build on the
# earlier ones; a broken property or a sanitizer report stops with the input saved as
# build/fuzz/crash-* and a non-zero status. FUZZ_BUILD_DIR names another build directory.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
built=false
if [ "${1:-}" = --built ]; then built=true; shift; fi
seconds=${1:-60}
build=${FUZZ_BUILD_DIR:-$root/build/fuzz}

if ! $built; then
  cmake -S "$root/fuzz" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  nice cmake --build "$build" -j2 >/dev/null
fi

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
for dir in "$root"/fuzz/*/corpus; do
  target=$(basename "$(dirname "$dir")")
  found="$build/corpus/$target"
  log="$build/$target.log"
  mkdir -p "$found"
  if [ ! -x "$build/fuzz_$target" ]; then
    echo "fuzz_$target is not built in $build: build the tree (cmake --build build) or run without --built" >&2
    exit 1
  fi
  # The seeds alone first, so a seed that breaks is told apart from a fuzzed input.
  if ! "$build/fuzz_$target" -runs=0 "$dir" >"$log" 2>&1 ||
     ! "$build/fuzz_$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=1024 \
         -artifact_prefix="$build/crash-$target-" -print_final_stats=1 "$found" "$dir" >>"$log" 2>&1; then
    tail -n 40 "$log"
    echo "fuzz_$target failed: its log is $log, the input $build/crash-$target-*" >&2
    exit 1
  fi
  echo "fuzz_$target: $(grep -m1 '^stat::number_of_executed_units' "$log" | cut -d: -f4 | tr -d ' ') runs in ${seconds}s," \
       "$(ls "$found" | wc -l) inputs kept in $found"
done
