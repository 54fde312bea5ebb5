#!/usr/bin/env bash
# The logic test programs built with AddressSanitizer and UndefinedBehaviorSanitizer
# (gcc) into build-sanitize/, then run against a private PostgreSQL cluster. Any report
# fails the test that caused it. Arguments go to ctest (for instance -R GoodsLookup).
# Too slow for the test command: see README.md for what it costs on two cores.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir="$root/build-sanitize"
logic=(base db config access pricing reports peripherals storage queries members payment register)

"$root/scripts/setup.sh" --packages
flags="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null
started=$(date +%s)
nice cmake --build "$dir" -j2 --target "${logic[@]/#/test_}"
built=$(date +%s)

export ASAN_OPTIONS="detect_leaks=1:detect_stack_use_after_return=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
labels=$(IFS='|'; echo "^(${logic[*]})\$")
status=0
"$root/scripts/with-test-cluster.sh" --packages \
  nice ctest --test-dir "$dir" --output-on-failure -j2 --timeout 900 -L "$labels" "$@" || status=$?
ended=$(date +%s)
echo "sanitize: build $(( (built - started) / 60 )) min, run $(( (ended - built) / 60 )) min"
exit $status
