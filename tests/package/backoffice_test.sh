#!/usr/bin/env bash
# pos-backoffice against a server of its own, as a technician runs it: init from nothing,
# init again, the demo, a login that works only on its grants, a database at another
# schema version refused, hostile names refused.  backoffice_test.sh SOURCE_DIR
set -euo pipefail
source_dir=$1
tool="$source_dir/packaging/pos-backoffice"
cluster=$(mktemp -d /tmp/pos-backoffice-test.XXXXXX)
chmod 755 "$cluster"
trap '"$source_dir/scripts/pg-cluster.sh" stop "$cluster"; rm -rf "$cluster"' EXIT
port=$(PGCLUSTER_AUTH=scram-sha-256 PGCLUSTER_PASSWORD=admin "$source_dir/scripts/pg-cluster.sh" start "$cluster")
export PGHOST=127.0.0.1 PGPORT=$port PGUSER=postgres PGPASSWORD=admin
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
sql() { psql -X -q -tA -v ON_ERROR_STOP=1 "$@"; }

# From nothing: both databases, the registry row, the login with its password.
out=$("$tool" init --account-set shop1 --company "惠民超市" --login till --password 't1ll pw')
echo "$out"
grep -q "msdb: schema version 1 created" <<<"$out" || fail "registry not created"
grep -q "shop1: schema version 1 created" <<<"$out" || fail "account set not created"
[ "$(sql -d msdb -c "select AccSetID||' '||DBName||' '||IsPos from AccountSet")" = "1 shop1 1" ] || fail "registry row"
[ "$(sql -d shop1 -c "select AccountId||' '||AccountName from S_AccountInfo")" = "1 惠民超市" ] || fail "account row"
[ "$(sql -d shop1 -c "select Version from PosSchemaVersion")" = 1 ] || fail "account set version"

# Again: nothing changes, and it says so.
sql -d shop1 -c "insert into B_Store(StoreId,Code,Name,IsPos) values(7,'07','七店',1)"
out=$("$tool" init --account-set shop1 --login till)
grep -q "msdb: schema version 1 already there" <<<"$out" || fail "second init: $out"
grep -q "shop1: schema version 1 already there" <<<"$out" || fail "second init: $out"
[ "$(sql -d msdb -c "select count(*) from AccountSet")" = 1 ] || fail "second init registered again"
[ "$(sql -d shop1 -c "select Name from B_Store where StoreId=7")" = "七店" ] || fail "second init lost data"

# The demo, and the terminals' login reading and writing what the terminal uses.
"$tool" demo --account-set shop1 >/dev/null
[ "$(sql -d shop1 -c "select count(*) > 100 from B_Goods")" = t ] || fail "demo goods"
[ "$(sql -d shop1 -c "select Code from PosOperator where Code='9999'")" = 9999 ] || fail "demo operators"
as_till() { PGUSER=till PGPASSWORD='t1ll pw' sql "$@"; }
[ "$(as_till -d msdb -c "select DBName from AccountSet where IsPos=1 order by AccSetID limit 1")" = shop1 ] \
  || fail "the login cannot read the registry"
as_till -d shop1 -c "insert into PosBill(BillNo,BillDate,MachineId,RealAmount) values('01202612120001',now(),1,5)" \
  || fail "the login cannot save a bill"
as_till -d shop1 -c "create table Intruder(x int)" 2>/dev/null && fail "the login may create tables"

# Another schema version: refused, nothing changed.
sql -d shop1 -c "update PosSchemaVersion set Version=2"
if out=$("$tool" init --account-set shop1 2>&1); then fail "init at another version succeeded"; fi
grep -q "shop1 holds the back office at schema version 2; this package brings version 1. Nothing was changed." <<<"$out" \
  || fail "refusal: $out"
[ "$(sql -d shop1 -c "select Version from PosSchemaVersion")" = 2 ] || fail "the refused database was changed"

# A schema that fails half-way leaves nothing behind: one transaction.
sql -d postgres -c "create database shop2"
sql -d shop2 -c "create table PosBill(BillNo integer)"  # clashes with the shipped table
if "$tool" init --account-set shop2 >/dev/null 2>&1; then fail "init over a clashing table succeeded"; fi
[ "$(sql -d shop2 -c "select count(*) from pg_tables where schemaname='public'")" = 1 ] || fail "half a schema left"

# Hostile names never reach the server as SQL.
for name in "x; drop database msdb" "Shop" "a'b" ""; do
  if "$tool" init --account-set "$name" >/dev/null 2>&1; then fail "account set name accepted: $name"; fi
done
out=$("$tool" init --account-set shop3 --company "O'Brien\"; drop table x; --" --login 'evil"role' --password "p'w" 2>&1) \
  || fail "quoted company and login: $out"
[ "$(sql -d shop3 -c "select AccountName from S_AccountInfo")" = "O'Brien\"; drop table x; --" ] || fail "company stored"
[ "$(sql -d postgres -c "select count(*) from pg_roles where rolname='evil\"role'")" = 1 ] || fail "quoted login"
[ "$(sql -d msdb -c "select count(*) from pg_database where datname='msdb'")" = 1 ] || fail "msdb gone"

status=$("$tool" status)
grep -q "^shop1: schema version 2$" <<<"$status" || fail "status: $status"

[ "$failures" -eq 0 ] || { echo "$failures failures"; exit 1; }
echo "pos-backoffice checked"
