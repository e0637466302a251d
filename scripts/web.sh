#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Sphera developers
# SPDX-License-Identifier: GPL-2.0-or-later
# The web edition.
#   scripts/web.sh build          installs the toolchain if missing, builds into build/web/
#   scripts/web.sh serve [PORT]   serves build/web/ on 127.0.0.1 (default port 8000)
#   scripts/web.sh node           builds the programs and tests that run under node
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
source "$root/scripts/lib/common.sh"  # step
site=$root/build/web
work=$root/build/web-build

# As install-deps.sh does: the package manager's output in build/install.log,
# one line a step.
install_toolchain() {
  local missing=()
  for package in emscripten node-acorn nodejs; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
      missing+=("$package")
  done
  [[ ${#missing[@]} -eq 0 ]] && return
  local sudo=()
  if [[ $(id -u) -ne 0 ]]; then
    sudo=(sudo)
    sudo -v
  fi
  local log
  log=$(realpath --relative-to=. "$root/build/install.log")
  step "updating the package lists" "$log" \
    "${sudo[@]}" apt-get -o DPkg::Lock::Timeout=600 update
  step "installing ${missing[*]}" "$log" \
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive \
    apt-get -o DPkg::Lock::Timeout=600 install -y --no-install-recommends "${missing[@]}"
}

# The build is the web preset (Debian's emscripten; its optimiser loads
# acorn, which Debian installs outside node's own search path, so the
# preset names that folder).
configure() {
  install_toolchain
  mkdir -p "$root/build"
  : >"$work.log"
  (cd "$root" && step "configuring the web build" "$work.log" cmake --preset web)
}

# The faster page programs, for browsers that suspend WebAssembly
# themselves, have a build of their own (another exception model).
configure_promising() {
  : >"$work-promising.log"
  (cd "$root" && step "configuring the web build's faster programs" "$work-promising.log" \
    cmake --preset web-promising)
}

case "${1:-}" in
  build)
    configure
    configure_promising
    (cd "$root" && cmake --build --preset web -j "${SPHERA_JOBS:-6}" --target sphera4-web sphera16-web web_site)
    (cd "$root" && cmake --build --preset web-promising -j "${SPHERA_JOBS:-6}" --target sphera4-web sphera16-web)
    echo "Built the web folder: $site"
    ;;
  node)
    configure
    (cd "$root" && cmake --build --preset web -j "${SPHERA_JOBS:-6}" --target sphera4-node \
      sphera16-node viewer_tests4 viewer_tests16 unit_tests)
    ;;
  serve)
    port=${2:-8000}
    if [[ ! -f $site/index.html ]]; then
      echo "Nothing to serve yet: run scripts/web.sh build first." >&2
      exit 1
    fi
    exec python3 "$root/scripts/web_server.py" "$site" "$port"
    ;;
  *)
    echo "Usage: scripts/web.sh build | serve [PORT] | node" >&2
    exit 2
    ;;
esac
