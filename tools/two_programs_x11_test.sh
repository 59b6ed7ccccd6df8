#!/usr/bin/env bash
# Both programs on one X desktop, as a user starts them: under a private Xvfb, with no window
# manager and with openbox (when installed), each program's main window must be an X window of
# its own at its place, the monitor's marked to stay above the others ("Float on Top").
#   two_programs_x11_test.sh KESTRUNE KSTRSRM
# Exits 77 (skipped) without Xvfb or the X utilities.
set -uo pipefail
kestrune=$1
kstrsrm=$2
for tool in Xvfb xwininfo xprop; do
  command -v "$tool" > /dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done

work=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2> /dev/null; done
  wait 2> /dev/null
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL ($1): $2"
  exit 1
}

# The viewable X window named $1: "WIDTHxHEIGHT+X+Y" (its place on the root), or nothing.
geometry_of() {
  local id
  id=$(xwininfo -root -tree 2> /dev/null | grep -F "\"$1\":" | awk '{print $1}' | head -1)
  [ -n "$id" ] || return 1
  xwininfo -id "$id" 2> /dev/null | grep -q "IsViewable" || return 1
  local info x y w h
  info=$(xwininfo -id "$id")
  x=$(sed -n 's/ *Absolute upper-left X: *//p' <<< "$info")
  y=$(sed -n 's/ *Absolute upper-left Y: *//p' <<< "$info")
  w=$(sed -n 's/ *Width: *//p' <<< "$info")
  h=$(sed -n 's/ *Height: *//p' <<< "$info")
  echo "${w}x${h}+${x}+${y} $id"
}

wait_for() {  # name, seconds
  for _ in $(seq 1 $(($2 * 10))); do
    geometry_of "$1" && return 0
    sleep 0.1
  done
  return 1
}

run_case() {
  local wm=$1 n=""
  # The server picks a free display number and writes it once it accepts connections.
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3> "$work/display.$wm" > /dev/null 2>&1 &
  pids+=($!)
  for _ in $(seq 1 150); do
    n=$(tr -d '\n' < "$work/display.$wm")
    [ -n "$n" ] && break
    sleep 0.1
  done
  [ -n "$n" ] || fail "$wm" "Xvfb did not start"
  export DISPLAY=":$n"
  if [ "$wm" != none ]; then
    "$wm" --sm-disable > /dev/null 2>&1 &
    pids+=($!)
    for _ in $(seq 1 100); do
      xprop -root _NET_SUPPORTING_WM_CHECK 2> /dev/null | grep -q "window id" && break
      sleep 0.1
    done
    sleep 1  # it reads requests queued while it set itself up only when woken again
  fi
  local home="$work/$wm"
  mkdir -p "$home"
  local env=(env -i "DISPLAY=:$n" "XDG_DATA_HOME=$home" "XDG_RUNTIME_DIR=$home" "HOME=$home" PATH=/usr/bin:/bin)
  (cd "$home" && exec "${env[@]}" "$kestrune" --display=x11 --scale=1 > "$home/kestrune.out" 2>&1) &
  pids+=($!)
  wait_for Kestrune 20 > /dev/null || fail "$wm" "the benchmark's window did not appear: $(cat "$home/kestrune.out")"
  (cd "$home" && exec "${env[@]}" "$kstrsrm" --display=x11 --scale=1 > "$home/kstrsrm.out" 2>&1) &
  pids+=($!)
  wait_for SRM 20 > /dev/null || fail "$wm" "the monitor's window did not appear: $(cat "$home/kstrsrm.out")"

  local bench monitor
  bench=$(geometry_of Kestrune)
  monitor=$(geometry_of SRM)
  # Both at their places, each the size of its frame: the window manager adds no decoration.
  [[ $bench == "306x269+50+50 "* ]] || fail "$wm" "the benchmark's window is at $bench"
  [[ $monitor == "112x134+50+50 "* ]] || fail "$wm" "the monitor's window is at $monitor"
  xprop -id "${monitor#* }" _NET_WM_STATE | grep -q _NET_WM_STATE_ABOVE ||
    fail "$wm" "the monitor is not kept above: $(xprop -id "${monitor#* }" _NET_WM_STATE)"
  xprop -id "${bench#* }" WM_CLASS | grep -q '"kestrune"' || fail "$wm" "the benchmark's WM_CLASS"
  echo "ok ($wm): Kestrune $bench, SRM $monitor"
}

run_case none
if command -v openbox > /dev/null; then
  run_case openbox
else
  echo "openbox is not installed: the case with a window manager is left out"
fi
