#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Sphera developers
# SPDX-License-Identifier: GPL-2.0-or-later
#
# Makes the Debian source package from the committed tree and checks it as
# Debian would: only the declared build dependencies installed, a build as
# an ordinary user, lintian on the source and binary packages, a second
# build that must give the same .deb files byte for byte, and the
# autopkgtests against the installed package.
#
#   scripts/clean-root.sh --keep DIR packaging/build-source-package.sh
#
# It installs packages into the system it runs on, so it is meant for a
# pristine Debian 12 root (that is what scripts/clean-root.sh gives; with
# --keep the results stay in DIR/root/project/build/debian/). Run as root.
# The source package is made from HEAD: uncommitted changes are not in it.
# SPHERA_JOBS limits the parallel jobs of each build.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/scripts/lib/common.sh"  # step
cd "$root"
[[ $(id -u) -eq 0 ]] || {
  echo "build-source-package.sh: run as root, in a pristine Debian 12 root" \
    "(scripts/clean-root.sh packaging/build-source-package.sh)" >&2
  exit 2
}

out=build/debian
logs=$out/logs
rm -rf "$out"
mkdir -p "$logs"
export DEBIAN_FRONTEND=noninteractive
apt=(apt-get -o DPkg::Lock::Timeout=600 -y --no-install-recommends)
jobs=${SPHERA_JOBS:-$(nproc)}
version=$(git show HEAD:debian/changelog | sed -n '1s/^sphera (\(.*\)).*/\1/p')
upstream=${version%-*}
name=sphera-$upstream

# stop WHAT: the one summary line for a run that could not go on.
stop() {
  echo "source package sphera_${version:-?}: $1 failed, nothing further checked (logs in $logs)"
  exit 1
}

# The builds run as nobody, away from /root, which nobody cannot enter.
work=$(mktemp -d /var/tmp/sphera-package.XXXXXX)
trap 'rm -rf "$work"' EXIT
mkdir "$work/source"

# The upstream tarball is the tree without debian/, which comes in the
# Debian tarball; git archive gives every file the commit's time.
make_source() {
  git archive --format=tar --prefix="$name/" HEAD -- . ':(exclude)debian' |
    xz -6 -T1 >"$work/source/sphera_$upstream.orig.tar.xz" &&
    tar -xf "$work/source/sphera_$upstream.orig.tar.xz" -C "$work/source" &&
    git archive --format=tar HEAD debian | tar -xf - -C "$work/source/$name" &&
    (cd "$work/source" && dpkg-source -b "$name")
}

step "updating the package lists" "$logs/apt.log" "${apt[@]}" update || stop "updating"
step "installing dpkg-dev, to make the source package" "$logs/apt.log" \
  "${apt[@]}" install dpkg-dev xz-utils || stop "installing dpkg-dev"
step "making the source package sphera_$version" "$logs/source.log" make_source ||
  stop "making the source package"
dsc=$work/source/sphera_$version.dsc
step "installing its build dependencies (apt-get build-dep)" "$logs/apt.log" \
  "${apt[@]}" build-dep "$dsc" || stop "installing the build dependencies"

as_nobody() {
  setpriv --reuid=nobody --regid=nogroup --clear-groups \
    env -i PATH=/usr/bin:/bin HOME="$work/home" "$@"
}
# build DIR UMASK ENV... -- DPKG-BUILDPACKAGE-OPTIONS...: unpacks the
# source package in DIR and builds it there as nobody, with the umask and
# nothing in the environment but ENV. The packages land in DIR.
build() {
  local dir=$1 mask=$2
  shift 2
  local environment=()
  while [[ $1 != -- ]]; do environment+=("$1"); shift; done
  shift
  mkdir -p "$dir" && chown nobody:nogroup "$dir" &&
    as_nobody dpkg-source -x "$dsc" "$dir/$name" &&
    (cd "$dir/$name" && umask "$mask" &&
      as_nobody "${environment[@]}" "${wrapper[@]}" dpkg-buildpackage -us -uc "$@")
}
mkdir -p "$work/home" "$work/other-home"
chown nobody:nogroup "$work" "$work/home" "$work/other-home"
wrapper=()

first=$work/first
step "building it, with the upstream tests" "$logs/build-first.log" \
  build "$first" 022 LANG=C.UTF-8 TZ=UTC DEB_BUILD_OPTIONS="parallel=$jobs" -- \
  --build=full || stop "the build"
cp "$first"/*.{dsc,tar.xz,deb,changes,buildinfo} "$out/"

# The second build changes what Debian's reproducibility checks change:
# the build path, the home folder, the locale, the time zone, the umask,
# the number of jobs, the kernel version it sees, address space layout
# randomisation (off) and the time (it starts minutes later); it skips the
# tests, which must not change the packages either.
status=0
second=$work/second/a/longer/build/path
repro=failed
step "installing a second locale for the second build" "$logs/apt.log" \
  bash -c "${apt[*]} install locales && localedef -i fr_FR -f UTF-8 fr_FR.UTF-8" ||
  stop "installing a second locale"
wrapper=(setarch "$(uname -m)" --uname-2.6 --addr-no-randomize)
if step "building it again elsewhere, to compare" "$logs/build-second.log" \
  build "$second" 002 HOME="$work/other-home" LC_ALL=fr_FR.UTF-8 LANGUAGE=fr TZ=Etc/GMT-14 \
  DEB_BUILD_OPTIONS="nocheck parallel=$(((jobs + 1) / 2))" -- --build=binary; then
  differing=()
  debs=0
  for deb in "$first"/*.deb; do
    debs=$((debs + 1))
    cmp -s "$deb" "$second/$(basename "$deb")" || differing+=("$(basename "$deb")")
  done
  if [[ $(ls "$second"/*.deb | wc -l) -ne $debs ]]; then
    differing+=("the set of packages")
  fi
  if [[ ${#differing[@]} -eq 0 ]]; then
    repro="identical ($debs .deb files)"
  else
    repro="differing: ${differing[*]}"
    status=1
  fi
fi
echo "second build: $repro"

lint=failed
step "installing lintian" "$logs/apt.log" "${apt[@]}" install lintian || stop "installing lintian"
changes=$(ls "$first"/sphera_*.changes)
lintian_status=0
(cd "$first" && as_nobody lintian --pedantic --display-info --fail-on error,warning "$changes") \
  >"$out/lintian.txt" 2>&1 || lintian_status=$?
sed 's/^/  /' "$out/lintian.txt"
count() { grep -c "^$1: " "$out/lintian.txt" || true; }
lint="$(count E) errors, $(count W) warnings, $(count I) info, $(count P) pedantic"
if [[ $lintian_status -ne 0 ]]; then
  status=1
  lint="failed ($lint)"
fi
echo "lintian: $lint (see $out/lintian.txt)"

tests=failed
step "installing autopkgtest" "$logs/apt.log" "${apt[@]}" install autopkgtest ||
  stop "installing autopkgtest"
if step "running the autopkgtests against the installed package" "$logs/autopkgtest.log" \
  autopkgtest --output-dir "$work/autopkgtest" "$first"/*.deb "$dsc" -- null; then
  tests="$(grep -c ' PASS' "$work/autopkgtest/summary") passed"
else
  tests="failed: $(grep -v ' PASS' "$work/autopkgtest/summary" 2>/dev/null | tr '\n' ' ')"
  status=1
fi
cp -r "$work/autopkgtest" "$out/" 2>/dev/null || true

echo "source package sphera_$version: built in $out; lintian: $lint; second build: $repro;" \
  "autopkgtest: $tests"
exit "$status"
