#!/usr/bin/env bash
# Builds the oracle with mingw-w64 and runs it under wine (Debian: wine64,
# gcc-mingw-w64-x86-64-win32), printing every scene as text art for the GDI fixtures.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
x86_64-w64-mingw32-gcc -O1 -o "$work/gdi_oracle.exe" "$here/gdi_oracle.c" -lgdi32
wine="$(command -v wine64 || command -v wine || echo /usr/lib/wine/wine64)"
WINEPREFIX="$work/prefix" WINEDEBUG=-all "$wine" "$work/gdi_oracle.exe" 2>/dev/null
