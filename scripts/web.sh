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
giflib_source=$root/build/giflib-src

# As install-deps.sh does: the package manager's output in build/install.log,
# one line a step.
install_toolchain() {
  local missing=()
  for package in emscripten node-acorn nodejs dpkg-dev librsvg2-bin; do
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
  log=$(realpath -m --relative-to=. "$root/build/install.log")
  step "updating the package lists" "$log" \
    "${sudo[@]}" apt-get -o DPkg::Lock::Timeout=600 update
  step "installing ${missing[*]}" "$log" \
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive \
    apt-get -o DPkg::Lock::Timeout=600 install -y --no-install-recommends "${missing[@]}"
}

# giflib for WebAssembly, built from the very source Debian builds libgif7
# from (its patches applied), so the page's recordings are the native
# programs' bytes. The version is the installed libgif-dev's, else the one
# Debian 12 ships. apt fetches it with a sources list, lists and cache of
# our own under build/: the system's configuration is not touched and no
# root is needed; it checks the signed index and the files' checksums.
# Fetched once: the unpacked folder records the version it was fetched for.
readonly giflib_pinned=5.2.1-2.5+deb12u1
fetch_giflib() {
  local wanted
  wanted=$(dpkg-query -W -f='${Version}' libgif-dev 2>/dev/null || true)
  wanted=${wanted:-$giflib_pinned}
  [[ -f $giflib_source/.fetched-for && $(<"$giflib_source/.fetched-for") == "$wanted" ]] && return

  local apt_dir=$root/build/giflib-apt log
  log=$(realpath -m --relative-to=. "$root/build/giflib.log")
  mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
  echo 'deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://deb.debian.org/debian bookworm main' \
    >"$apt_dir/sources.list"
  local apt=(apt-get -o Dir::Etc::SourceList="$apt_dir/sources.list"
    -o Dir::Etc::SourceParts=/nonexistent -o Dir::State::Lists="$apt_dir/lists"
    -o Dir::Cache="$apt_dir/cache" -o Debug::NoLocking=1)
  : >"$log"
  local versions=("$wanted") version
  # An installed version from the security updates may not be in the
  # release's list: then the one pinned here.
  [[ $wanted != "$giflib_pinned" ]] && versions+=("$giflib_pinned")
  if step "reading Debian's list of sources" "$log" "${apt[@]}" update; then
    for version in "${versions[@]}"; do
      rm -rf "$apt_dir/download" "$giflib_source.new"
      mkdir -p "$apt_dir/download"
      if step "fetching the source of giflib $version" "$log" \
        env -C "$apt_dir/download" "${apt[@]}" source --download-only "giflib=$version" &&
        step "unpacking it with Debian's patches" "$log" \
          dpkg-source --no-copy -x "$apt_dir/download/giflib_${version#*:}.dsc" "$giflib_source.new"; then
        echo "$version" >"$giflib_source.new/.version"
        echo "$wanted" >"$giflib_source.new/.fetched-for"
        rm -rf "$giflib_source" "$apt_dir"
        mv "$giflib_source.new" "$giflib_source"
        return
      fi
    done
  fi
  if [[ -f $giflib_source/.fetched-for ]]; then
    echo "Cannot fetch the source of giflib $wanted (the reason is in $log); building with" \
      "the one fetched before, $(<"$giflib_source/.version")." >&2
    return 0
  fi
  echo "Cannot fetch the source of giflib ${versions[*]} from deb.debian.org; the web" \
    "build needs it to record GIFs. The reason is in $log." >&2
  return 1
}

# The build is the web preset (Debian's emscripten; its optimiser loads
# acorn, which Debian installs outside node's own search path, so the
# preset names that folder).
configure() {
  install_toolchain
  mkdir -p "$root/build"
  fetch_giflib
  : >"$work.log"
  (cd "$root" && step "configuring the web build" "$work.log" \
    cmake --preset web -DSPHERA_GIFLIB_SOURCE="$giflib_source")
}

# The faster page programs, for browsers that suspend WebAssembly
# themselves, have a build of their own (another exception model).
configure_promising() {
  : >"$work-promising.log"
  (cd "$root" && step "configuring the web build's faster programs" "$work-promising.log" \
    cmake --preset web-promising -DSPHERA_GIFLIB_SOURCE="$giflib_source")
}

case "${1:-}" in
  build)
    configure
    configure_promising
    (cd "$root" && cmake --build --preset web -j "${SPHERA_JOBS:-6}" --target sphera-web web_site)
    (cd "$root" && cmake --build --preset web-promising -j "${SPHERA_JOBS:-6}" --target sphera-web)
    echo "Built the web folder: $site"
    ;;
  node)
    configure
    (cd "$root" && cmake --build --preset web -j "${SPHERA_JOBS:-6}" --target sphera4-node \
      sphera16-node viewer_tests unit_tests)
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
