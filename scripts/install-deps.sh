#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when missing.
#   scripts/install-deps.sh         everything the tests and benchmarks need
#   scripts/install-deps.sh --run   only what building and running the programs needs
set -euo pipefail

packages=(
  cmake g++ make pkg-config  # the build
  libpng-dev                 # PNG snapshots of the screen
  libsdl2-dev                # the window backend
  libopenbabel-dev           # mol2dat: every other format, SMILES, 3D coordinates
)
if [[ "${1:-}" != --run ]]; then
  packages+=(
    libgtest-dev               # unit tests
    clang-tidy                 # the static checks CI runs
    libbenchmark-dev           # benchmarks
    time                       # bench/run.sh: whole-program time and peak memory (/usr/bin/time -v)
    xvfb xauth                 # a display for the window test in CI
    imagemagick                # the window test's screenshot of that display (import)
    python3                    # the window test closes the window as a window manager would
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
[[ $(id -u) -ne 0 ]] && sudo=(sudo)
"${sudo[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
