#!/usr/bin/env bash
# The web edition.
#   scripts/web.sh build          installs the toolchain if missing, builds into build/web/
#   scripts/web.sh serve [PORT]   serves build/web/ on 127.0.0.1 (default port 8000)
#   scripts/web.sh node           builds the programs and tests that run under node
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
site=$root/build/web
work=$root/build/web-build

install_toolchain() {
  local missing=()
  for package in emscripten node-acorn nodejs; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
      missing+=("$package")
  done
  [[ ${#missing[@]} -eq 0 ]] && return
  local sudo=()
  [[ $(id -u) -ne 0 ]] && sudo=(sudo)
  "${sudo[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends \
    "${missing[@]}"
}

# The toolchain's optimiser loads acorn, which Debian installs outside
# node's own search path.
toolchain_environment() {
  local acorn
  acorn=$(dpkg -L node-acorn | grep -m1 '/acorn$' || true)
  export NODE_PATH=${acorn%/acorn}${NODE_PATH:+:$NODE_PATH}
}

configure() {
  install_toolchain
  toolchain_environment
  mkdir -p "$root/build"
  emcmake cmake -S "$root" -B "$work" -DCMAKE_BUILD_TYPE=Release -DSPHERA_WEB_SITE="$site" \
    >"$work.log" 2>&1 || { cat "$work.log" >&2; exit 1; }
}

case "${1:-}" in
  build)
    configure
    cmake --build "$work" -j "${SPHERA_JOBS:-6}" --target sphera4-web sphera16-web web_site
    echo "Built the web folder: $site"
    ;;
  node)
    configure
    cmake --build "$work" -j "${SPHERA_JOBS:-6}" --target sphera4-node sphera16-node \
      viewer_tests4 viewer_tests16 unit_tests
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
