#!/usr/bin/env bash
# A private PostgreSQL 15 cluster on loopback:
#   pg-cluster.sh start DIR [PORT] | stop DIR | restart DIR | status DIR
# start without a PORT takes a free port outside the kernel's range for outgoing
# connections, another one when the server does not start on it (a cluster started
# meanwhile may have taken it), and prints the port it took.
# restart: as after a crash, -m immediate, then up again on the same port.
# The server skips fsync for speed unless PGCLUSTER_FSYNC=on, as the fault campaign needs
# for its restarts to lose nothing a real server would keep.
# The server refuses to run as root, so as root it runs as the postgres user.
set -euo pipefail
bin=/usr/lib/postgresql/15/bin
cmd=$1 dir=$2

as_owner() {
  if [ "$(id -u)" -eq 0 ]; then su postgres -s /bin/sh -c "$*"; else sh -c "$*"; fi
}

# Whether a TCP socket on this machine holds the port, in any state.
port_in_use() {
  local tables=() table
  for table in /proc/net/tcp /proc/net/tcp6; do [ -r "$table" ] && tables+=("$table"); done
  awk -v port="$(printf ':%04X' "$1")" \
    'FNR > 1 && substr($2, length($2) - 4) == port { held = 1 } END { exit !held }' "${tables[@]}"
}

# A port that no socket holds, from 10000 up (below lie the well-known services') and
# outside the range from which the kernel gives outgoing connections their ports: any
# connection may take one of those at any moment.
free_port() {
  local low high below above pick port try
  read -r low high </proc/sys/net/ipv4/ip_local_port_range
  below=$(( low > 10000 ? low - 10000 : 0 )) above=$(( high < 65535 ? 65535 - high : 0 ))
  if [ $(( below + above )) -eq 0 ]; then
    echo "pg-cluster.sh: outgoing connections may take any port ($low-$high); name one" >&2
    return 1
  fi
  for try in $(seq 100); do
    pick=$(( (RANDOM * 32768 + RANDOM) % (below + above) ))
    if [ "$pick" -lt "$below" ]; then port=$(( 10000 + pick )); else port=$(( high + 1 + pick - below )); fi
    if ! port_in_use "$port"; then echo "$port"; return; fi
  done
  echo "pg-cluster.sh: no free port outside $low-$high" >&2
  return 1
}

start_on() {
  local port=$1
  mkdir -p "$dir"
  [ "$(id -u)" -eq 0 ] && chown postgres:postgres "$dir"
  if [ ! -f "$dir/data/PG_VERSION" ]; then
    printf '%s\n' "${PGCLUSTER_PASSWORD:-postgres}" > "$dir/pwfile"
    [ "$(id -u)" -eq 0 ] && chown postgres "$dir/pwfile"
    as_owner "$bin/initdb -D '$dir/data' -U postgres --pwfile='$dir/pwfile' --auth-local=trust --auth-host=${PGCLUSTER_AUTH:-trust} -E UTF8 --locale=C.UTF-8" >/dev/null
  fi
  as_owner "$bin/pg_ctl -D '$dir/data' -l '$dir/server.log' -w -o \"-p $port -k '$dir' -c listen_addresses=127.0.0.1 -c fsync=${PGCLUSTER_FSYNC:-off} -c max_connections=200\" start" >/dev/null
}

case "$cmd" in
start)
  if [ $# -ge 3 ]; then start_on "$3"; exit; fi
  for try in 1 2 3 4 5; do
    port=$(free_port)
    if start_on "$port"; then echo "$port"; exit; fi
    tail -n 3 "$dir/server.log" >&2 2>/dev/null || true
  done
  echo "pg-cluster.sh: the server did not start in $try tries" >&2
  exit 1
  ;;
status)
  as_owner "$bin/pg_ctl -D '$dir/data' status" >/dev/null 2>&1
  ;;
restart)
  as_owner "$bin/pg_ctl -D '$dir/data' -l '$dir/server.log' -m immediate -w restart" >/dev/null
  ;;
stop)
  as_owner "$bin/pg_ctl -D '$dir/data' -m fast -w stop" >/dev/null 2>&1 || true
  ;;
esac
