#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Sphera developers
# SPDX-License-Identifier: GPL-2.0-or-later
# Installs what is missing, builds sphera4, sphera16 and mol2dat into
# build/release/, and runs a program on the sample molecules: in a window
# where there is a display, otherwise headless in this terminal; with no
# terminal either (CI), it answers the menu itself and writes the first
# molecule's sheet as a PNG.
#
#   scripts/try.sh            sphera4
#   scripts/try.sh sphera16   the sixteen-colour program
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/common.sh  # step
program=${1:-sphera4}
case "$program" in
  sphera4 | sphera16) ;;
  *) echo "usage: scripts/try.sh [sphera4|sphera16]" >&2; exit 2 ;;
esac

scripts/install-deps.sh --run
mkdir -p build
: >build/release.log
step "configuring the release build" build/release.log cmake --preset release
step "building sphera4, sphera16 and mol2dat" build/release.log \
  cmake --build --preset release -j "$(nproc)" --target sphera4 sphera16 mol2dat
echo "The programs are build/release/sphera4, build/release/sphera16 and build/release/mol2dat."

binary=$PWD/build/release/$program
cd samples
if [[ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" && "${SPHERA_DISPLAY:-window}" == window ]]; then
  echo "Starting $program in a window on the samples."
  exec "$binary"
fi

shot=$PWD/../build/$program-sheet.png
if [[ -t 0 ]]; then
  # Someone at a terminal types into the program as into a window.
  echo "No display: $program runs headless here. Type a molecule's number and Enter, then"
  echo "a tilt angle and Enter; any key during the animation brings back the menu;"
  echo "Ctrl-C ends it. To keep a picture of the screen as it is when the program ends:"
  echo "  (cd samples && SPHERA_SHOT=../build/screen.png ../build/release/$program)"
  echo "and scripts/try.sh </dev/null writes the first molecule's sheet by itself."
  SPHERA_DISPLAY=headless exec "$binary"
fi

# Nobody to type (CI): choose the first molecule at a tilt of 30 degrees and
# keep the finished sheet.
echo "No display and no terminal: $program runs headless, choosing the first molecule at a tilt of 30."
printf '1\n30\n' | SPHERA_DISPLAY=headless SPHERA_SHOT="$shot" "$binary"
echo "The sheet is in build/$program-sheet.png (its text rows beside it, .txt)."
