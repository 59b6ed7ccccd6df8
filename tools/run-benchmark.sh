#!/usr/bin/env bash
# Starts the benchmark in a working folder: on the X display when there is one, else as a run
# without a window that prints the report and says where the files went.
#   run-benchmark.sh PROGRAM FOLDER [ARGS...]
set -euo pipefail
program=$1
folder=$2
shift 2
mkdir -p "$folder"
cd "$folder"
if [ -z "${DISPLAY:-}" ] && [ $# -eq 0 ]; then
  echo "No X display: every test runs once without a window (kestrune --batch)." >&2
  "$program" --batch
  echo "Results appended to $PWD/kestrune.krs and $PWD/kestrune.krt" >&2
else
  exec "$program" "$@"
fi
