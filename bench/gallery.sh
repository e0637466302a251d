#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Sphera developers
# SPDX-License-Identifier: GPL-2.0-or-later
# sphera-snap over a 1,000-record SD file into a gallery, with 1 worker and
# with more: molecules a second, per core, and the speed-up. The records are
# the samples, each turned a different way, so every one is drawn afresh.
#
#   bench/gallery.sh             1 worker, then every core this process may use
#   bench/gallery.sh 1 2 4 8     those worker counts
#   SPHERA_BENCH_RECORDS=5000 bench/gallery.sh
#   SPHERA_BENCH_DIR=/dev/shm bench/gallery.sh   the files there (default: TMPDIR)
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$root/build/bench-release
records=${SPHERA_BENCH_RECORDS:-1000}
cores=$(nproc)
if [[ $# -eq 0 ]]; then set -- 1 "$cores"; fi

echo "Building in $build ..." >&2
(cd "$root" && cmake --preset bench >/dev/null)
cmake --build "$build" -j"${SPHERA_JOBS:-$cores}" --target sphera-snap >/dev/null

work=$(mktemp -d -p "${SPHERA_BENCH_DIR:-${TMPDIR:-/tmp}}")
trap 'rm -rf "$work"' EXIT

# The SD file: every sample molecule in turn, turned about z by a step more
# each time it comes round.
python3 - "$root/samples/xyz" "$records" >"$work/library.sdf" <<'PY'
import math, os, sys
folder, count = sys.argv[1], int(sys.argv[2])
molecules = []
for name in sorted(os.listdir(folder)):
    with open(os.path.join(folder, name)) as f:
        lines = f.read().splitlines()
    atoms = [l.split()[:4] for l in lines[2:2 + int(lines[0])]]
    molecules.append((os.path.splitext(name)[0], atoms))
out = []
for i in range(count):
    name, atoms = molecules[i % len(molecules)]
    turn = 0.1 * (i // len(molecules) + 1)
    c, s = math.cos(turn), math.sin(turn)
    out.append(f"{name} {i + 1}\n  bench   0101261200 3D\n\n")
    out.append(f"{len(atoms):3d}  0  0  0  0  0  0  0  0  0999 V2000\n")
    for element, x, y, z in atoms:
        x, y, z = float(x), float(y), float(z)
        out.append(f"{c * x - s * y:10.4f}{s * x + c * y:10.4f}{z:10.4f} {element:<3} 0  0  0  0  0  0  0  0  0  0  0  0\n")
    out.append("M  END\n$$$$\n")
sys.stdout.write("".join(out))
PY

model=$(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ *//')
echo "$records records ($(du -h "$work/library.sdf" | cut -f1)), sphera16, $cores cores ($model), load $(cut -d' ' -f1 /proc/loadavg)"
printf '%-8s %10s %12s %16s %10s %11s %13s\n' workers "wall s" "molecules/s" "per worker /s" speed-up \
  efficiency "peak RSS MiB"
single=
for jobs in "$@"; do
  rm -rf "$work/out"
  start=$(date +%s.%N)
  # The peak is the largest of the run's processes, the reader or a worker.
  /usr/bin/time -f %M -o "$work/rss" \
    "$build/sphera-snap" "$work/library.sdf" --out-dir "$work/out" --jobs "$jobs" >/dev/null
  end=$(date +%s.%N)
  drawn=$(ls "$work/out" | grep -c -- '-spin\.gif$')
  [[ $drawn -eq $records ]] || { echo "drew $drawn of $records" >&2; exit 1; }
  awk -v j="$jobs" -v s="$start" -v e="$end" -v n="$records" -v one="${single:-0}" \
    -v rss="$(tail -1 "$work/rss")" 'BEGIN {
    wall = e - s; rate = n / wall
    up = one > 0 ? rate / one : 1
    printf "%-8d %10.2f %12.1f %16.1f %10.2f %11.2f %13.1f\n", j, wall, rate, rate / j, up, up / j,
      rss / 1024
  }'
  [[ -n $single ]] || single=$(awk -v s="$start" -v e="$end" -v n="$records" 'BEGIN { print n / (e - s) }')
done
