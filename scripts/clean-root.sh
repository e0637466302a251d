#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Sphera developers
# SPDX-License-Identifier: GPL-2.0-or-later
# Runs a command in a clone of the committed HEAD inside a pristine Debian 12
# root: nothing installed but apt, git and certificates, as on a new user's
# machine before they follow the README. Nothing of this machine's packages
# or earlier builds is visible in it.
#
#   scripts/clean-root.sh [--keep DIR] COMMAND...
#
# COMMAND runs as root in /root/project, with only HOME, PATH, TERM,
# LANG=C.UTF-8 and (when set) CI and SPHERA_JOBS in its environment, and the
# standard streams of this script. The status is COMMAND's; 125 when the
# root could not be made or entered (the message says why).
#
# The root is made once with mmdebstrap (installed when missing) from the
# Debian mirror this machine's apt uses (bookworm, its updates and security
# updates) and kept as a tarball in /var/tmp/sphera-clean-root/
# (SPHERA_CLEAN_ROOT_CACHE); delete it to make a newer one. Every run
# unpacks a new copy and removes it afterwards; --keep DIR unpacks into DIR
# (new or empty) and leaves it there to look at. The command runs in private
# mount and process namespaces with its own /proc, /sys, /tmp and /dev/shm,
# so what it mounts or leaves running ends with it. Needs root.
set -euo pipefail

fail() {
  echo "clean-root: $*" >&2
  exit 125
}

keep=
if [[ ${1:-} == --keep ]]; then
  [[ $# -ge 2 ]] || fail "--keep needs a folder"
  keep=$2
  shift 2
fi
if [[ $# -eq 0 ]]; then
  echo "usage: scripts/clean-root.sh [--keep DIR] COMMAND..." >&2
  exit 2
fi
[[ $(id -u) -eq 0 ]] || fail "needs root (it makes a root, mounts and enters it)"
project=$(cd "$(dirname "$0")/.." && git rev-parse --show-toplevel)
head=$(git -C "$project" rev-parse HEAD)
branch=$(git -C "$project" symbolic-ref -q --short HEAD || true)
cache=${SPHERA_CLEAN_ROOT_CACHE:-/var/tmp/sphera-clean-root}

# The Debian mirror apt uses here, from its one-line or deb822 sources:
# the first that serves bookworm, and the one for its security updates.
mirror_for() {  # suite
  local files=() file
  for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources; do
    [[ -f $file ]] && files+=("$file")
  done
  [[ ${#files[@]} -gt 0 ]] || return 0
  awk -v suite="$1" '
    FILENAME ~ /\.sources$/ {
      if ($0 ~ /^[[:space:]]*$/) { uris = ""; suites = ""; next }
      if ($1 == "URIs:") uris = $2
      if ($1 == "Suites:") suites = " " substr($0, index($0, $2)) " "
      if (uris != "" && index(suites, " " suite " ")) { print uris; exit }
      next
    }
    $1 == "deb" {
      i = 2
      if ($2 ~ /^\[/) while ($i !~ /\]$/) i++
      if ($2 ~ /^\[/) i++
      if ($(i + 1) == suite) { print $i; exit }
    }' "${files[@]}" 2>/dev/null || true
}

make_root() {
  command -v mmdebstrap >/dev/null ||
    DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 install -y -qq \
      --no-install-recommends mmdebstrap >/dev/null ||
    fail "cannot install mmdebstrap"
  local mirror security
  mirror=$(mirror_for bookworm)
  mirror=${mirror:-http://deb.debian.org/debian}
  security=$(mirror_for bookworm-security)
  security=${security:-${mirror%/debian}/debian-security}
  echo "clean-root: making a pristine Debian 12 root from $mirror (once) ..." >&2
  rm -f "$cache/making.tar"
  mmdebstrap --quiet --variant=apt --include=git,ca-certificates bookworm "$cache/making.tar" \
    "deb $mirror bookworm main" "deb $mirror bookworm-updates main" \
    "deb $security bookworm-security main" >&2 ||
    fail "mmdebstrap could not make the root from $mirror"
  mv "$cache/making.tar" "$cache/root.tar"
}

mkdir -p "$cache" || fail "cannot make $cache"
exec 9>"$cache/.lock"
flock 9  # one run makes the root; the others wait for it
[[ -s $cache/root.tar ]] || make_root
flock -u 9

if [[ -n $keep ]]; then
  mkdir -p "$keep" || fail "cannot make $keep"
  [[ -z $(ls -A "$keep") ]] || fail "$keep is not empty"
  target=$(cd "$keep" && pwd -P)
else
  target=$(mktemp -d "$cache/run.XXXXXX")
  # Only this run's own files: nothing mounted there is ever followed.
  trap 'rm -rf --one-file-system "$target"' EXIT
fi
tar -xf "$cache/root.tar" -C "$target" || fail "cannot unpack the root into $target"
cp /etc/resolv.conf "$target/etc/resolv.conf" 2>/dev/null || true
git clone -q --no-hardlinks "$project" "$target/root/project" || fail "cannot clone $project"
git -C "$target/root/project" checkout -q ${branch:+-B "$branch"} "$head" ||
  fail "cannot check out $head"

environment=(HOME=/root PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin
  TERM="${TERM:-dumb}" LANG=C.UTF-8)
[[ -n ${CI+set} ]] && environment+=(CI="$CI")
[[ -n ${SPHERA_JOBS:-} ]] && environment+=(SPHERA_JOBS="$SPHERA_JOBS")

status=0
unshare --mount --propagation private --pid --fork bash -c '
  root=$1
  shift
  # The root a mount of its own, as on a real machine: what runs inside
  # may then make private mounts of its own (unshare).
  mount --bind "$root" "$root" &&
    mount -t proc proc "$root/proc" &&
    mount --rbind /dev "$root/dev" &&
    mount -t sysfs sys "$root/sys" &&
    mount -t tmpfs tmpfs "$root/tmp" &&
    mount -t tmpfs tmpfs "$root/dev/shm" || exit 125
  exec chroot "$root" env -i "$@"
' clean-root "$target" "${environment[@]}" \
  bash -c 'cd /root/project && exec "$@"' clean-root "$@" || status=$?
exit "$status"
