#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Sphera developers
# SPDX-License-Identifier: GPL-2.0-or-later
# Installs the Debian packages the build and the tests need, when missing.
#   scripts/install-deps.sh            everything the tests and benchmarks need
#   scripts/install-deps.sh --native   the same but the web edition's toolchain and browser
#   scripts/install-deps.sh --run      only what building, running and installing the programs needs
# The package manager's own output goes to build/install.log; one line per
# step is printed, and the log's end when a step fails.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/scripts/lib/common.sh"  # step

packages=(
  cmake g++ make pkg-config  # the build
  libpng-dev                 # PNG snapshots of the screen
  libgif-dev                 # GIF recordings (giflib)
  zlib1g-dev                 # sphera-snap --link: the molecule deflated into the page's link
  libsdl2-dev                # the window backend
  libopenbabel-dev           # mol2dat: every other format, SMILES, 3D coordinates
  librsvg2-bin               # the menu icon's bitmaps, rendered from its SVG (rsvg-convert)
)
mode=${1:-all}
case "$mode" in
  all | --native | --run) ;;
  *) echo "usage: scripts/install-deps.sh [--native|--run]" >&2; exit 2 ;;
esac
if [[ $mode != --run ]]; then
  packages+=(
    libgtest-dev               # unit tests
    clang-tidy                 # the static checks CI runs
    libomp-14-dev              # clang-tidy reads Open Babel's headers, which include clang's omp.h
    mount                      # as root, the permission tests run as nobody through a private mount
    clang-format               # the formatting check the tests run (.clang-format)
    libbenchmark-dev           # benchmarks
    libopencv-imgproc-dev      # fill_bench: OpenCV's floodFill, one of the fills it is set against
    time                       # bench/run.sh: whole-program time and peak memory (/usr/bin/time -v)
    xvfb xauth                 # a display for the window test in CI
    imagemagick                # the window test's screenshot of that display (import)
    python3                    # the window test closes the window as a window manager would
    libxtst6                   # ... and presses Shift+F12 in it as a user would (XTest)
    openbox wmctrl             # the window test under a real window manager, resizing and full screen
    dpkg-dev                   # the web edition: dpkg-source unpacks giflib's Debian source
    desktop-file-utils         # desktop-file-validate on the menu entries
    appstream                  # appstreamcli validate on the metainfo
  )
fi
if [[ $mode == all ]]; then
  packages+=(
    emscripten node-acorn      # the web edition (its optimiser loads acorn)
    nodejs                     # the web edition's tests run its programs under node
    chromium                   # the web edition's page test, headless
    node-ws                    # that test drives the browser over a socket (older node)
    parallel                   # the gallery test runs shards under GNU parallel as README shows
  )
fi
if [[ "${SPHERA_FUZZ:-}" == 1 ]]; then
  packages+=(clang-14 libclang-rt-14-dev)  # libFuzzer and its sanitizers
fi

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
    missing+=("$package")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

sudo=()
if [[ $(id -u) -ne 0 ]]; then
  sudo=(sudo)
  # A password prompt cannot be answered from inside a logged step: ask now.
  sudo -v
fi
# Relative to where the user stands, so the path printed is one they can
# open. build/ need not exist yet (-m): this may be the clone's first step.
log=$(realpath -m --relative-to=. "$root/build/install.log")
mkdir -p "$(dirname "$log")"
: >"$log"
step "updating the package lists" "$log" \
  "${sudo[@]}" apt-get -o DPkg::Lock::Timeout=600 update
step "installing ${missing[*]}" "$log" \
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive \
  apt-get -o DPkg::Lock::Timeout=600 install -y --no-install-recommends "${missing[@]}"
