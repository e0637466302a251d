#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Sphera developers
# SPDX-License-Identifier: GPL-2.0-or-later
#
# Builds the Debian package the way Debian builds its own: a Release build
# for /usr with the compiler and linker flags of dpkg-buildflags (hardening
# included), then `cpack -G DEB`, then lintian when it is installed.
#   packaging/build-deb.sh            writes build/deb/sphera_VERSION_ARCH.deb
set -euo pipefail
cd "$(dirname "$0")/.."
build=build/deb

export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cxxflags="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)"
ldflags=$(dpkg-buildflags --get LDFLAGS)
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
  -DSPHERA_TESTS=OFF -DSPHERA_BENCHMARKS=OFF \
  -DCMAKE_CXX_FLAGS="$cxxflags" -DCMAKE_EXE_LINKER_FLAGS="$ldflags" >/dev/null
cmake --build "$build" -j "$(nproc)"
rm -f "$build"/sphera_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
deb=$(ls "$build"/sphera_*.deb)
if command -v lintian >/dev/null; then
  lintian --fail-on error "$deb"
fi
echo "$deb"
