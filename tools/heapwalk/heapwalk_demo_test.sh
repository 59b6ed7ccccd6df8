#!/usr/bin/env bash
# heapwalk run while heapdemo holds objects shows them; once heapdemo ends they are gone.
set -euo pipefail
heapwalk=$1
heapdemo=$2
XDG_RUNTIME_DIR=$(mktemp -d)
XDG_DATA_HOME=$XDG_RUNTIME_DIR/data
export XDG_RUNTIME_DIR XDG_DATA_HOME
trap 'kill "$demo" 2>/dev/null || true; rm -rf "$XDG_RUNTIME_DIR"' EXIT
session="--session=demo-$$"

"$heapdemo" "$session" 30 7 > "$XDG_RUNTIME_DIR/demo.out" &
demo=$!
for _ in $(seq 100); do
  grep -q "GDI items" "$XDG_RUNTIME_DIR/demo.out" 2>/dev/null && break
  sleep 0.05
done
json=$("$heapwalk" "$session" --json)
text=$("$heapwalk" "$session")
echo "$text"
grep -q '"name":"HEAPDEMO","handle":"[0-9A-F]*","usage":1,"library":false' <<<"$json"
grep -q '"owner":"HEAPDEMO (task)","type":"data"' <<<"$json"
grep -q '"heap":"GDI","present":true,"size":65536,"free":[0-9]*,"percentUsed":[0-9]*,"items":7' <<<"$json"
grep -q '"heap":"Menu","present":true,"size":65536,"free":[0-9]*,"percentUsed":[0-9]*,"items":1' <<<"$json"
grep -q "HEAPDEMO" <<<"$text"

# The machine section: what the programs see of drives, firmware, CMOS and versions.
machine=$("$heapwalk" "$session" --machine --json)
grep -q '"machine":{' <<<"$machine"
grep -q '"globalBlocks":' <<<"$machine"
"$heapwalk" "$session" --machine | grep -q "^CMOS memory: base 640 KB"

kill -TERM "$demo"
wait "$demo" || true
# heapdemo was the last program: the session went with it.
if "$heapwalk" "$session" 2>/dev/null; then
  echo "session still there after its last program ended" >&2
  exit 1
fi
