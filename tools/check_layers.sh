#!/usr/bin/env bash
# The layering rule: a folder may include only from itself and from the folders listed before
# it in KESTRUNE_FOLDERS (the top CMakeLists.txt, bottom to top). Prints each include that
# breaks it, and fails when there is one. Run from anywhere; the tree is this script's.
set -euo pipefail
cd "$(dirname "$0")/.."

mapfile -t folders < <(sed -n '/^set(KESTRUNE_FOLDERS/,/)/p' CMakeLists.txt |
                       sed -e 's/set(KESTRUNE_FOLDERS//' -e 's/)//' | tr -s ' \t' '\n' | sed '/^$/d')
if [ "${#folders[@]}" -eq 0 ]; then
  echo "check_layers: no KESTRUNE_FOLDERS in CMakeLists.txt" >&2
  exit 2
fi

# Sets `rank` to the listed folder a path lies in (the longest that is a prefix), -1 for none.
# Remembered by the path's directory, as most files share one with many others.
declare -A rankOfDir
rank_of() {
  local path=$1 dir=${1%/*} best=-1 bestLen=0 i f
  if [ -n "${rankOfDir[$dir]+set}" ]; then
    rank=${rankOfDir[$dir]}
    return
  fi
  for i in "${!folders[@]}"; do
    f=${folders[$i]}
    if [[ $path == "$f"/* && ${#f} -gt $bestLen ]]; then
      best=$i
      bestLen=${#f}
    fi
  done
  rankOfDir[$dir]=$best
  rank=$best
}

# Top-level names an include of our own starts with: anything else is a system header.
roots=$(printf '%s\n' "${folders[@]}" | cut -d/ -f1 | sort -u | paste -sd'|')

if git rev-parse --is-inside-work-tree > /dev/null 2>&1; then
  mapfile -t sources < <(git ls-files -- '*.cpp' '*.h' '*.c' | grep -E "^($roots)/" || true)
else
  mapfile -t sources < <(find $(printf '%s\n' "${folders[@]}" | cut -d/ -f1 | sort -u) \
                          -name '*.cpp' -o -name '*.h' -o -name '*.c' | sed 's|^\./||')
fi

bad=0
for file in "${sources[@]}"; do
  [ -f "$file" ] || continue
  rank_of "$file"
  own=$rank
  [ "$own" -ge 0 ] || continue
  while IFS=: read -r line inc; do
    [[ $inc =~ ^($roots)/ ]] || continue
    rank_of "$inc"
    used=$rank
    if [ "$used" -lt 0 ]; then
      echo "$file:$line: includes $inc, which is in no listed folder"
      bad=1
    elif [ "$used" -gt "$own" ]; then
      echo "$file:$line: ${folders[$own]} includes $inc from ${folders[$used]}, a layer above it"
      bad=1
    fi
  done < <(grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$file" |
           sed -E 's/^([0-9]+):[^"]*"([^"]*)".*/\1:\2/')
done

if [ "$bad" -ne 0 ]; then
  echo "check_layers: includes against the folder order of CMakeLists.txt (see above)" >&2
  exit 1
fi
echo "check_layers: ${#sources[@]} files keep to the order of ${#folders[@]} folders"
