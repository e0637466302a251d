#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Sphera developers
# SPDX-License-Identifier: GPL-2.0-or-later
# The README's first steps on a bare clone (no build/ folder yet): the
# scripts that install packages must find, log and report them without
# anything made beforehand. The package manager is stood in for, so nothing
# is installed: one package is said to be missing, and fetching giflib's
# source finds no network. Usage: bare_clone_test.sh SOURCE-DIR
set -uo pipefail
source_dir=$1
if ! git -C "$source_dir" rev-parse --git-dir >/dev/null 2>&1; then
  echo "SKIP: $source_dir is not a git clone"
  exit 77
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
clone=$work/project
git clone -q "$source_dir" "$clone" || exit 1
# What is being worked on, not only what is committed.
git -C "$source_dir" ls-files -z | (cd "$source_dir" && tar --null -T - -cf -) | tar -xf - -C "$clone"
rm -rf "$clone/build"

fakes=$work/fakes
mkdir -p "$fakes"
cat >"$fakes/dpkg-query" <<'FAKE'
#!/bin/sh
# Everything is installed but two packages; no version is known.
case "$*" in *Version*) exit 1 ;; esac
for package; do :; done
case $package in libgtest-dev | emscripten) exit 1 ;; esac
printf 'install ok installed'
FAKE
cat >"$fakes/apt-get" <<FAKE
#!/bin/sh
case "\$*" in *Dir::Etc::SourceList*) echo "no network" >&2; exit 100 ;; esac
echo "apt-get \$*" >>"$work/apt-get.calls"
FAKE
printf '#!/bin/sh\n[ "$1" = -v ] && exit 0\nexec "$@"\n' >"$fakes/sudo"
chmod +x "$fakes"/*
export PATH=$fakes:$PATH

failed=0
expect() {  # description, then a command that must succeed
  local what=$1
  shift
  if "$@"; then echo "ok: $what"; else echo "FAILED: $what"; failed=1; fi
}
contains() { grep -qF -- "$2" <<<"$1"; }

# From the clone's top, then from a folder inside it: the log's path is
# printed as the user can open it from where they stand.
for case in ".:build/install.log" "samples:../build/install.log"; do
  where=${case%%:*} log=${case#*:}
  rm -rf "$clone/build" "$work/apt-get.calls"
  out=$(cd "$clone/$where" && "$clone/scripts/install-deps.sh" 2>&1 </dev/null)
  status=$?
  echo "$out"
  expect "install-deps.sh from $where ends with status 0 (it ended with $status)" test "$status" -eq 0
  expect "it installs the missing package and names its log $log" \
    contains "$out" "installing libgtest-dev emscripten ... done, log in $log"
  expect "apt-get was asked to install it" grep -q 'install .*libgtest-dev' "$work/apt-get.calls"
  expect "the log is there" test -f "$clone/build/install.log"
done

# Nothing missing: nothing run, nothing made.
rm -rf "$clone/build" "$work/apt-get.calls"
out=$("$clone/scripts/install-deps.sh" --run 2>&1 </dev/null)
expect "install-deps.sh --run with nothing missing ends with status 0" test $? -eq 0
expect "it runs no apt-get and makes no build folder" \
  test ! -e "$work/apt-get.calls" -a ! -e "$clone/build"

# The web edition's toolchain, then giflib's source, which cannot be
# fetched here: that failure, not a missing build/ folder, ends the run.
rm -rf "$clone/build"
out=$(cd "$clone" && scripts/web.sh build 2>&1 </dev/null)
status=$?
echo "$out"
expect "web.sh build installs the missing toolchain" \
  contains "$out" "installing emscripten ... done, log in build/install.log"
expect "it goes on to fetch giflib's source, logging in build/giflib.log" \
  contains "$out" "reading Debian's list of sources ... failed (status 100); the end of build/giflib.log:"
expect "and says it cannot (status 1, it ended with $status)" test "$status" -eq 1
exit "$failed"
