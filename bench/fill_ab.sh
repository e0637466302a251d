#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Sphera developers
# SPDX-License-Identifier: GPL-2.0-or-later
# The fill of an earlier revision against this tree's: builds fill_bench in
# both (the earlier one in a temporary worktree), runs the two in turns and
# prints, for every picture, the medians over the runs of each ratio of
# fill_bench (the other fills' time over the fill's), before and after, as
# a Markdown table. Figures timed in turns share the machine's moods; on a
# busy machine pin it to one core.
#
#   bench/fill_ab.sh REVISION [RUNS]     RUNS of each build, 5 unless given
#   taskset -c 9 bench/fill_ab.sh main~3
set -euo pipefail

if [[ $# -lt 1 || $# -gt 2 || ! ${2:-5} =~ ^[1-9][0-9]*$ ]]; then
  echo "usage: bench/fill_ab.sh REVISION [RUNS]" >&2
  exit 2
fi
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
revision=$1
runs=${2:-5}
commit=$(git -C "$root" rev-parse --verify --quiet "$revision^{commit}") ||
  { echo "bench/fill_ab.sh: no such revision: $revision" >&2; exit 2; }

work=$(mktemp -d)
cleanup() {
  git -C "$root" worktree remove --force "$work/before" >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

build() {
  (cd "$1" && cmake --preset bench >/dev/null)
  cmake --build "$1/build/bench-release" -j"$(nproc)" --target fill_bench >/dev/null
}
echo "Building this tree ..." >&2
build "$root"
echo "Building $revision ($commit) ..." >&2
git -C "$root" worktree add --detach "$work/before" "$commit" >/dev/null 2>&1
build "$work/before"

for ((i = 1; i <= runs; i++)); do
  for side in before after; do
    echo "Run $i of $runs, $side ..." >&2
    dir=$root
    [[ $side == before ]] && dir=$work/before
    "$dir/build/bench-release/bench/fill_bench" --benchmark_out="$work/$side.$i.json" \
      --benchmark_out_format=json >/dev/null 2>&1
  done
done

# The benchmark library writes its JSON one field to a line.
awk '
  FNR == 1 { side = FILENAME; sub(/.*\//, "", side); sub(/\..*$/, "", side) }
  /^ *"name": / {
    name = $0; sub(/^[^:]*: *"BM_FillAgainst\//, "", name); sub(/\/min_time.*$/, "", name)
    if (!(name in seen)) { seen[name] = 1; order[n++] = name }
  }
  /^ *"vs_[a-z]*": / {
    field = $1; gsub(/[":]/, "", field); value = $2; sub(/,$/, "", value)
    count = ++got[side, name, field]; figure[side, name, field, count] = value
  }
  function median(side, name, field,   c, v, i, j, t) {
    c = got[side, name, field]
    if (c == 0) return "-"
    for (i = 1; i <= c; i++) v[i] = figure[side, name, field, i] + 0
    for (i = 2; i <= c; i++) for (j = i; j > 1 && v[j - 1] > v[j]; j--) { t = v[j]; v[j] = v[j - 1]; v[j - 1] = t }
    return sprintf(v[1] < 0.1 ? "%.3f" : "%.2f", c % 2 ? v[(c + 1) / 2] : (v[c / 2] + v[c / 2 + 1]) / 2)
  }
  END {
    split("vs_plain vs_memchr vs_opencv vs_memset", fields, " ")
    split("plain memchr OpenCV memset", titles, " ")
    header = "| picture |"; rule = "|---|"
    for (f = 1; f <= 4; f++) { header = header " vs " titles[f] ", before | after |"; rule = rule "---|---|" }
    print header; print rule
    for (i = 0; i < n; i++) {
      line = "| " order[i] " |"
      for (f = 1; f <= 4; f++) {
        line = line " " median("before", order[i], fields[f]) " | " median("after", order[i], fields[f]) " |"
      }
      print line
    }
  }' "$work"/before.*.json "$work"/after.*.json
