#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when missing.
set -euo pipefail

packages=(
  cmake g++ make pkg-config  # the build
  libgtest-dev               # unit tests
  libbenchmark-dev           # benchmarks
  libpng-dev                 # PNG snapshots of the screen
  libsdl2-dev                # the window backend
  xvfb xauth                 # a display for the window test in CI
)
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
