#!/usr/bin/env bash
# Sets everything up on Debian 12, then runs the given command with a private PostgreSQL
# cluster on a free loopback port, named to it by POS_TEST_PGHOST and POS_TEST_PGUSER,
# its directory by POS_TEST_PGCLUSTER (for restarting it).
# The cluster is stopped and removed when the command ends. A leading --packages installs
# what is missing without building build/ (for commands that build elsewhere).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
setup_flags=()
if [ "${1:-}" = --packages ]; then setup_flags=(--packages); shift; fi
"$root/scripts/setup.sh" "${setup_flags[@]}"

cluster=$(mktemp -d /tmp/pos-test-pg.XXXXXX)
chmod 755 "$cluster"
trap '"$root/scripts/pg-cluster.sh" stop "$cluster"; rm -rf "$cluster"' EXIT
port=$("$root/scripts/pg-cluster.sh" start "$cluster")

export POS_TEST_PGHOST="127.0.0.1:$port" POS_TEST_PGUSER=postgres POS_TEST_PGCLUSTER="$cluster"
"$@"
