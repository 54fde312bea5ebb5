#!/usr/bin/env bash
# The fault campaign: scripts/faults.sh [--full] [--known] [--seed N] [--only WORD]. Builds
# what it needs, then runs against the cluster already named by POS_TEST_PGHOST (and
# POS_TEST_PGCLUSTER, for restarting it), else against a private one. The bounded form
# takes a few minutes; --full injects at least 500 faults and runs the kinds of known
# faults, which --known adds to the bounded form. Ends with "faults N, lost L, doubled D,
# stuck S", non-zero unless L, D and S are 0.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
if [ ! -f "$root/build/build.ninja" ]; then
  "$root/scripts/setup.sh"
fi
cmake --build "$root/build" --target fault_campaign >/dev/null
campaign="$root/build/tests/fault_campaign"
if [ -n "${POS_TEST_PGHOST:-}" ]; then
  exec "$campaign" "$@"
fi
exec "$root/scripts/with-test-cluster.sh" "$campaign" "$@"
