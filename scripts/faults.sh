#!/usr/bin/env bash
# The fault campaign: scripts/faults.sh [--full] [--known] [--soak MINUTES] [--seed N]
# [--only WORD] [--local-sync-off]. Builds what it needs, then runs against a private
# cluster of its own with fsync on. Without --seed each run takes a seed of its own and
# prints it first with the command that replays it. The bounded form takes a few minutes; --full
# injects at least 1,000 faults and runs the kinds of known faults, which --known adds to
# the bounded form; --soak runs rounds until the minutes are up. Ends with "faults N, lost
# L, doubled D, stuck S, wrong W", non-zero unless L, D, S and W are 0 and every kind
# tried fired.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
if [ ! -f "$root/build/build.ninja" ]; then
  "$root/scripts/setup.sh"
fi
cmake --build "$root/build" --target fault_campaign >/dev/null
# A cluster of its own, syncing its WAL as a shop's server does, so that a restart loses
# only what a real one would: a cluster named by POS_TEST_PGHOST is not used.
unset POS_TEST_PGHOST POS_TEST_PGCLUSTER
export PGCLUSTER_FSYNC=on
exec "$root/scripts/with-test-cluster.sh" --packages "$root/build/tests/fault_campaign" "$@"
