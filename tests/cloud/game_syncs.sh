#!/usr/bin/env bash
# The game, pointed at our server by the two lines scripts/sync-server prints, gets an account:
# cloud.json holds an id and a code, and no key.
# Usage: game_syncs.sh GAME_BINARY
set -euo pipefail
game="$1"
here="$(cd "$(dirname "$0")/../.." && pwd)"
user=$(mktemp -d)
out=$(mktemp)
cleanup() {
  [ -n "${server_pid:-}" ] && kill "$server_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$user" "$out"
}
trap cleanup EXIT
"$here/scripts/sync-server" --listen 127.0.0.1:0 >"$out" 2>/dev/null &
server_pid=$!
for _ in $(seq 1 300); do
  [ "$(grep -c '^export ' "$out")" = "2" ] && break
  sleep 0.1
done
eval "$(grep '^export ' "$out")"
export QUENLARK_USER_DIR="$user"
export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
# The game runs until its first sync (2.5 s after start) has been answered, a minute at most on a
# slow machine, and is then stopped.
"$game" >"$user/game.log" 2>&1 &
game_pid=$!
for _ in $(seq 1 600); do
  grep -q "^CLOUD /v1/sync" "$user/game.log" 2>/dev/null && break
  kill -0 "$game_pid" 2>/dev/null || break
  sleep 0.1
done
# An answered sync writes cloud.json in the same frame; wait for the file, not for a while.
if grep -q "^CLOUD /v1/sync 200" "$user/game.log" 2>/dev/null; then
  for _ in $(seq 1 100); do
    [ -s "$user/cloud.json" ] && break
    sleep 0.1
  done
fi
kill -TERM "$game_pid" 2>/dev/null || true
wait "$game_pid" 2>/dev/null || true
if ! python3 - "$user/cloud.json" <<'PY'
import json, sys
state = json.load(open(sys.argv[1]))
assert set(state) == {"id", "code"}, state.keys()
assert len(state["code"]) == 8 and state["id"]
PY
then
  echo "game_syncs: cloud.json is missing or incomplete" >&2
  cat "$user/game.log" >&2
  exit 1
fi
echo "game_syncs: cloud.json holds an id and a code"
