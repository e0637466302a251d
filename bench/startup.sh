#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Sphera developers
# SPDX-License-Identifier: GPL-2.0-or-later
# The programs users run against a build without the window, started
# headless in one run: time from the start to the menu and out, peak
# memory, and the shared libraries the dynamic loader starts, each as a
# ratio. Runs of the two builds alternate, so both meet the same load.
#
#   bench/startup.sh                 builds build/release (the release preset, as
#                                    installed) and build/bench-release (no window)
#   bench/startup.sh SHIPPED BARE    compares the programs of two build folders
#   SPHERA_BENCH_STARTS=101 bench/startup.sh   more starts (medians are shown)
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
starts=${SPHERA_BENCH_STARTS:-41}

if [[ ! -x /usr/bin/time ]]; then
  echo "bench/startup.sh needs /usr/bin/time (Debian package 'time'): run scripts/install-deps.sh" >&2
  exit 1
fi
if [[ $# -eq 2 ]]; then
  shipped=$(realpath "$1")
  bare=$(realpath "$2")
elif [[ $# -eq 0 ]]; then
  shipped=$root/build/release
  bare=$root/build/bench-release
  echo "Building in $shipped and $bare ..." >&2
  (cd "$root" && cmake --preset release >/dev/null && cmake --preset bench >/dev/null)
  for build in "$shipped" "$bare"; do
    cmake --build "$build" -j"${SPHERA_JOBS:-$(nproc)}" --target sphera4 sphera16 >/dev/null
  done
else
  echo "usage: $0 [SHIPPED_BUILD BUILD_WITHOUT_WINDOW]" >&2
  exit 2
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# An empty key script in a folder of every sample: the run ends at the menu.
mkdir "$work/menu"
cp "$root"/samples/*.DAT "$work/menu/"
: >"$work/keys"
cd "$work/menu"

# Two ways of starting headless: asked for, and with no display to find.
settings() {
  case $1 in
    asked) echo env SPHERA_DISPLAY=headless ;;
    nodisplay) echo env -u SPHERA_DISPLAY -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER \
      XDG_RUNTIME_DIR="$work/runtime" ;;
  esac
}
mkdir "$work/runtime"

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

measure() {  # program, way: prints "ms kib libraries" for the shipped and the bare build
  local program=$1 way=$2 build begin end i
  local -a env
  read -ra env <<<"$(settings "$way")"
  for build in shipped bare; do
    : >"$work/$build.ms"
    : >"$work/$build.kib"
  done
  for ((i = 0; i < starts; i++)); do
    for build in shipped bare; do
      local binary=${!build}/$program
      begin=$EPOCHREALTIME
      "${env[@]}" SPHERA_KEYS="$work/keys" "$binary" </dev/null >/dev/null 2>&1
      end=$EPOCHREALTIME
      echo "$begin $end" | awk '{ printf "%.3f\n", ($2 - $1) * 1000 }' >>"$work/$build.ms"
      if ((i % 4 == 0)); then
        "${env[@]}" SPHERA_KEYS="$work/keys" /usr/bin/time -f %M "$binary" </dev/null \
          >/dev/null 2>>"$work/$build.kib"
      fi
    done
  done
  for build in shipped bare; do
    local binary=${!build}/$program
    local libraries
    libraries=$("${env[@]}" SPHERA_KEYS="$work/keys" LD_DEBUG=files "$binary" </dev/null 2>&1 \
      >/dev/null | grep -c 'calling init:' || true)
    echo "$(median <"$work/$build.ms") $(median <"$work/$build.kib") $libraries"
  done
}

printf 'Start to the menu and out    shipped   no window   shipped/no window   (median of %d starts)\n' \
  "$starts"
for way in asked nodisplay; do
  if [[ $way == asked ]]; then
    echo "  SPHERA_DISPLAY=headless"
  else
    echo "  no display to find (nothing set)"
  fi
  for program in sphera4 sphera16; do
    echo "Timing $program ($way) ..." >&2
    measure "$program" "$way" | paste -sd' ' | awk -v p="$program" '{
      printf "    %-9s wall ms     %7.2f   %9.2f   %9.2f\n", p, $1, $4, $1 / $4
      printf "    %-9s peak MiB    %7.2f   %9.2f   %9.2f\n", p, $2 / 1024, $5 / 1024, $2 / $5
      printf "    %-9s libraries   %7d   %9d   %9.2f\n", p, $3, $6, $3 / $6
    }'
  done
done
