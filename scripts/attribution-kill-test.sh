#!/usr/bin/env bash
# Kills the game with SIGKILL at random moments while it reports to a local collector, then
# checks that nothing was lost or counted twice: after a last run that ends normally, the
# outbox is empty, it opened cleanly after every kill, and the collector holds exactly as many
# events as the outbox ever committed (its AUTOINCREMENT counter; no id is reused).
# Usage: attribution-kill-test.sh [build dir] [runs]   (defaults: build, 100)
set -euo pipefail
build=${1:-build}
runs=${2:-100}
bin="$build/bin"
work=$(mktemp -d)
trap 'kill "$collector" 2>/dev/null || true; rm -rf "$work"' EXIT

"$bin/sinkhole_collector" serve --port 0 --app-token sinkholedev1 --db "$work/collector.sqlite3" \
  --port-file "$work/port" >/dev/null 2>&1 &
collector=$!
for _ in $(seq 100); do [ -s "$work/port" ] && break; sleep 0.05; done
endpoint="http://127.0.0.1:$(cat "$work/port")/v1/batch"
outbox="$work/data/attribution-outbox.sqlite3"

check_outbox() {
  python3 - "$outbox" <<'PY'
import sqlite3, sys
db = sqlite3.connect(sys.argv[1])
ok = db.execute("PRAGMA integrity_check").fetchone()[0]
if ok != "ok":
    sys.exit("outbox damaged: " + ok)
PY
}

killed=0
for run in $(seq "$runs"); do
  # Somewhere in the first two levels: start-up, play, a send in flight or the exit flush.
  delay=$(python3 -c "import random; print(round(random.uniform(0.02, 0.9), 3))")
  { timeout -s KILL "$delay" "$bin/sinkhole" --headless --bot --levels 2 --data-dir "$work/data" \
    --attribution-endpoint "$endpoint" >/dev/null 2>&1; } 2>/dev/null || killed=$((killed + 1))
  [ -f "$outbox" ] && check_outbox
done
"$bin/sinkhole" --headless --bot --levels 1 --data-dir "$work/data" \
  --attribution-endpoint "$endpoint" >/dev/null 2>&1

python3 - "$outbox" "$work/collector.sqlite3" "$runs" "$killed" <<'PY'
import sqlite3, sys
outbox = sqlite3.connect(sys.argv[1])
waiting = outbox.execute("SELECT COUNT(*) FROM outbox").fetchone()[0]
row = outbox.execute("SELECT seq FROM sqlite_sequence WHERE name = 'outbox'").fetchone()
committed = row[0] if row else 0
dropped = outbox.execute("SELECT value FROM meta WHERE key = 'dropped'").fetchone()
dropped = int(dropped[0]) if dropped else 0
collected = sqlite3.connect(sys.argv[2]).execute("SELECT COUNT(*) FROM events").fetchone()[0]
print(f"runs: {sys.argv[3]}, killed: {sys.argv[4]}, committed: {committed}, "
      f"collected: {collected}, waiting: {waiting}, dropped: {dropped}")
if waiting != 0 or dropped != 0 or collected != committed:
    sys.exit("FAIL: events were lost or counted twice")
print("OK: every committed event arrived exactly once")
PY
