#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Sphera developers
# SPDX-License-Identifier: GPL-2.0-or-later
# The peak memory of a gallery run as the records grow: XYZ files of
# one-atom records, each titled apart ("atom 1", "atom 2", ...), run with
# --jobs 4 --resume over pictures already there (empty files), so that the
# run reads, names and lists every record, which is all that grows with
# their count, without the drawing's half a minute per thousand. The peak
# is that of the largest process, the reader.
#
#   bench/gallery_memory.sh                  10,000 and 100,000 records
#   bench/gallery_memory.sh 1000 1000000     those counts
#   SPHERA_SNAP=path/to/sphera-snap bench/gallery_memory.sh   that build
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
if [[ $# -eq 0 ]]; then set -- 10000 100000; fi
snap=${SPHERA_SNAP:-}
if [[ -z $snap ]]; then
  build=$root/build/bench-release
  echo "Building in $build ..." >&2
  (cd "$root" && cmake --preset bench >/dev/null)
  cmake --build "$build" -j"${SPHERA_JOBS:-4}" --target sphera-snap >/dev/null
  snap=$build/sphera-snap
fi

work=$(mktemp -d -p "${SPHERA_BENCH_DIR:-${TMPDIR:-/tmp}}")
trap 'rm -rf "$work"' EXIT

printf "%10s %10s %13s\n" records "wall s" "peak RSS MiB"
for records in "$@"; do
  rm -rf "$work/out" && mkdir "$work/out"
  awk -v n="$records" 'BEGIN { for (i = 1; i <= n; ++i) printf "1\natom %d\nC 0.0 0.0 0.0\n", i }' \
    >"$work/atoms.xyz"
  (cd "$work/out" && awk -v n="$records" 'BEGIN {
    for (i = 1; i <= n; ++i) printf "atom_%d-sheet.png\natom_%d-spin.gif\n", i, i }' |
    xargs touch)
  start=$(date +%s.%N)
  /usr/bin/time -f %M -o "$work/rss" \
    "$snap" "$work/atoms.xyz" --out-dir "$work/out" --jobs 4 --resume >/dev/null
  end=$(date +%s.%N)
  listed=$(($(wc -l <"$work/out/gallery.tsv") - 1))
  [[ $listed -eq $records ]] || { echo "listed $listed of $records" >&2; exit 1; }
  awk -v n="$records" -v s="$start" -v e="$end" -v rss="$(tail -1 "$work/rss")" \
    'BEGIN { printf "%10d %10.1f %13.1f\n", n, e - s, rss / 1024 }'
done
