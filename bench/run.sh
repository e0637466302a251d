#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Sphera developers
# SPDX-License-Identifier: GPL-2.0-or-later
# Builds the benchmarks and the programs in Release (in build/bench-release,
# without the window) and the programs as users get them (build/release,
# the release preset), runs them and prints one table of figures. Fills are
# set against other fills and memset in turns within one benchmark, so the
# ratios hold on a noisy machine; the whole programs are those of the
# release build, with the bench build's figures beside them.
#
#   bench/run.sh                 every figure
#   SPHERA_BENCH_REPS=9 bench/run.sh   more repetitions (medians are shown)
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$root/build/bench-release
shipped=$root/build/release
reps=${SPHERA_BENCH_REPS:-5}

if [[ ! -x /usr/bin/time ]]; then
  echo "bench/run.sh needs /usr/bin/time (Debian package 'time'): run scripts/install-deps.sh" >&2
  exit 1
fi

echo "Building in $build ..." >&2
(cd "$root" && cmake --preset bench >/dev/null)
cmake --build "$build" -j"$(nproc)" \
  --target screen_bench fill_bench names_bench viewer_bench sphera4 sphera16 sphera-snap >/dev/null
echo "Building in $shipped ..." >&2
(cd "$root" && cmake --preset release >/dev/null)
cmake --build "$shipped" -j"$(nproc)" --target sphera4 sphera16 sphera-snap >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

run() {
  local program=$1 out=$2
  echo "Running $program ..." >&2
  "$build/bench/$program" --benchmark_repetitions="$reps" --benchmark_min_time=0.1 \
    --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true \
    --benchmark_out="$work/$out.json" --benchmark_out_format=json >/dev/null 2>&1
}
run screen_bench screen
run fill_bench fill
run names_bench names
run viewer_bench viewer

# Whole programs, headless. An empty key script ends the run at the menu, in
# a folder of every sample molecule; "1, Enter, 30, Enter" draws the whole
# sheet of the largest sample, alone in its folder, and ends as the playback
# polls for a key.
mkdir "$work/menu" "$work/sheet"
cp "$root"/samples/*.DAT "$work/menu/"
cp "$root/samples/DIAMOND.DAT" "$work/sheet/"
# Large folders: 10 000 empty molecule files beside DIAMOND.DAT, which comes
# first; with long names every one of them needs an alias.
mkdir "$work/short" "$work/long"
cp "$root/samples/DIAMOND.DAT" "$work/short/A.DAT"
cp "$root/samples/DIAMOND.DAT" "$work/long/a diamond lattice.dat"
for i in $(seq -w 1 10000); do
  : >"$work/short/D$i.DAT"
  : >"$work/long/diamond lattice $i.dat"
done
# Arguments every run of process() gives the program.
run_args=()
# Each line: the run's name, then wall ms, peak RSS KiB and CPU s of the
# release build, then the same of the bench build ("-" where not run).
process() {
  local program=$1 folder=$2 keys=$3 name=$4 starts=${5:-20} builds=${6:-"$shipped $build"}
  local begin end figures=()
  if [[ $keys == zeros:* ]]; then
    head -c "${keys#zeros:}" /dev/zero >"$work/$name.keys"
  else
    printf '%b' "$keys" >"$work/$name.keys"
  fi
  for tree in $builds; do
    (cd "$work/$folder" &&
      SPHERA_DISPLAY=headless SPHERA_KEYS="$work/$name.keys" /usr/bin/time -v \
        "$tree/$program" "${run_args[@]}" >/dev/null 2>"$work/$name.time")
    begin=$(date +%s%N)
    for ((i = 0; i < starts; i++)); do
      (cd "$work/$folder" &&
        SPHERA_DISPLAY=headless SPHERA_KEYS="$work/$name.keys" "$tree/$program" "${run_args[@]}" \
          >/dev/null 2>&1)
    done
    end=$(date +%s%N)
    figures+=("$(awk -v ns=$((end - begin)) -v n="$starts" '
      /Maximum resident set size/ { rss = $NF }
      /User time/ { user = $NF }
      /System time/ { sys = $NF }
      END { printf "%.2f %.0f %.3f", ns / n / 1e6, rss, user + sys }' "$work/$name.time")")
  done
  [[ ${#figures[@]} -eq 2 ]] || figures+=("- - -")
  echo "$name ${figures[*]}" >>"$work/process.txt"
}
echo "Timing the programs ..." >&2
process sphera4 menu "" menu4
process sphera16 menu "" menu16
process sphera4 sheet '1\n30\n' sheet4
process sphera16 sheet '1\n30\n' sheet16
# 16 MiB of NUL keys typed at the menu: a long script costs time, never
# memory, as it is read while it is typed.
process sphera4 menu "zeros:$((16 << 20))" zeros4 20 "$shipped"

# sphera-snap on the benchmarks' 200-atom ball in sixteen colours (the same
# points as bench/test_molecule.cpp makes): sheet, spin and strip, from the
# command to the last file written.
mkdir "$work/snap"
awk 'BEGIN {
  for (i = 0; i < 200; i++) {
    z = 1 - 2 * (i + 0.5) / 200; ring = sqrt(1 - z * z); shell = 4 + 2 * (i % 3)
    a = 2.399963229728653 * i
    printf "%d %.3f %.3f %.3f %.2f\r\n", 1 + i % 12, shell * ring * cos(a),
      shell * ring * sin(a), shell * z, 1 + 0.25 * (i % 4)
  } }' >"$work/snap/BALL.DAT"
run_args=(BALL.DAT --sheet s.png --spin spin.gif --strip strip.gif)
process sphera-snap snap "" snap16 20 "$shipped $build"
run_args=()
process sphera16 short "" menushort 5 "$shipped"
process sphera16 long "" menulong 5 "$shipped"
process sphera16 short '1\n30\n' sheetshort 5 "$shipped"
process sphera16 long '1\n30\n' sheetlong 5 "$shipped"

# The benchmark library writes its JSON one field to a line, which is all
# this reading of it relies on.
awk '
  FNR == 1 { file = FILENAME; sub(/.*\//, "", file); sub(/\.[a-z]*$/, "", file) }
  FILENAME ~ /\.json$/ && /^ *"[a-z_]*": / {
    field = $1; gsub(/[":]/, "", field)
    value = $0; sub(/^[^:]*: */, "", value); sub(/,$/, "", value); gsub(/"/, "", value)
    if (field == "name") { key = file "/" value; sub(/_median$/, "", key); keep = value ~ /_median$/ }
    else if (keep && file == "fill" && field == "family_index") pictures[value] = key
    else if (keep && field == "cpu_time") cpu[key] = value
    else if (keep && field == "time_unit") unit[key] = value
    else if (keep && field == "items_per_second") items[key] = value
    else if (keep && field ~ /^(fill_us|pixels|vs_[a-z]*)$/) figure[key, field] = value
    else if (keep && field == "frame") frame[key] = value
    else if (keep && field == "atom") atom[key] = value
    else if (keep && field == "disc") disc[key] = value
    next
  }
  FILENAME ~ /process\.txt$/ {
    wall[$1] = $2; rss[$1] = $3; busy[$1] = $4; benchWall[$1] = $5; benchRss[$1] = $6
  }
  function us(key) { return cpu[key] * (unit[key] == "ms" ? 1000 : unit[key] == "ns" ? 0.001 : 1) }
  END {
    printf "Flood fill against other fills: the time of each over the fill time (above 1: the fill is faster)\n"
    printf "  picture (640x350 unless named)   pixels   fill us    plain   memchr   OpenCV   memset\n"
    for (i = 0; i in pictures; i++) {
      k = pictures[i]; name = k; sub(/^fill\/BM_FillAgainst\//, "", name)
      sub(/\/min_time:.*$/, "", name)
      opencv = ((k, "vs_opencv") in figure) ? sprintf("%8.2f", figure[k, "vs_opencv"]) : "       -"
      printf "  %-30s %8d %9.2f %8.2f %8.2f %s %8.3f\n", name, figure[k, "pixels"],
        figure[k, "fill_us"], figure[k, "vs_plain"], figure[k, "vs_memchr"], opencv,
        figure[k, "vs_memset"]
    }
    printf "\nWhole screen: the fill against its pass of whole rows alone (read, test, store)\n"
    printf "  picture                 pass time/fill time   fill vs memset   pass vs memset\n"
    for (i = 0; i in pictures; i++) {
      k = pictures[i]
      if (!((k, "vs_rowpass") in figure)) continue
      name = k; sub(/^fill\/BM_FillAgainst\//, "", name); sub(/\/min_time:.*$/, "", name)
      printf "  %-24s %18.3f %16.3f %16.3f\n", name, figure[k, "vs_rowpass"],
        figure[k, "vs_memset"], figure[k, "vs_memset"] / figure[k, "vs_rowpass"]
    }
    printf "\nWhole screen by row painter   640x350: pixels/s  vs std::fill   320x200: pixels/s  vs std::fill\n"
    split("words sse2 avx2 avx512", forms, " ")
    for (i = 1; i <= 4; i++) {
      k = "screen/BM_FillWith/whole/" forms[i]
      small = "screen/BM_FillWith/whole320x200/" forms[i]
      if (k in items) printf "  %-30s %7.3f G  %9.3f %17.3f G  %9.3f\n", forms[i], items[k] / 1e9,
        items[k] / items["screen/BM_StdFill/whole"], items[small] / 1e9,
        items[small] / items["screen/BM_StdFill/whole320x200"]
    }
    printf "\nEllipse outline (us)            r 1      r 8     r 40\n"
    printf "  sphera4 (aspect 0.9)     %8.3f %8.3f %8.3f\n", us("screen/BM_Ellipse/1/4"),
      us("screen/BM_Ellipse/8/4"), us("screen/BM_Ellipse/40/4")
    printf "  sphera16                 %8.3f %8.3f %8.3f\n", us("screen/BM_Ellipse/1/16"),
      us("screen/BM_Ellipse/8/16"), us("screen/BM_Ellipse/40/16")
    printf "\nShort names, one stem (ms)      1 000   10 000 names\n"
    printf "  all aliases              %8.3f %8.3f\n", us("names/BM_ShortNames/1000") / 1000,
      us("names/BM_ShortNames/10000") / 1000
    printf "\nAtom disc, twelve passes (us)   r 1      r 8     r 40\n"
    printf "  sphera4                  %8.3f %8.3f %8.3f\n", us("viewer/BM_PaintDisc/sphera4/1"),
      us("viewer/BM_PaintDisc/sphera4/8"), us("viewer/BM_PaintDisc/sphera4/40")
    printf "  sphera16                 %8.3f %8.3f %8.3f\n", us("viewer/BM_PaintDisc/sphera16/1"),
      us("viewer/BM_PaintDisc/sphera16/8"), us("viewer/BM_PaintDisc/sphera16/40")
    printf "\nWhole sheet, in process          sheet ms   frame ms    atom us\n"
    split("ball200 diamond190", mols, " ")
    molName["ball200"] = "ball, 200 atoms"; molName["diamond190"] = "DIAMOND.DAT, 190"
    for (m = 1; m <= 2; m++) {
      for (p = 1; p <= 2; p++) {
        k = "viewer/BM_Sheet/" (p == 1 ? "sphera4" : "sphera16") "/" mols[m]
        printf "  %-16s %-9s %10.2f %10.3f %10.2f\n", molName[mols[m]],
          p == 1 ? "sphera4" : "sphera16", us(k) / 1000, frame[k] * 1e3, atom[k] * 1e6
      }
    }
    printf "\nWorst case: 200 discs each covering most of the screen\n"
    printf "                               frame ms    disc us\n"
    printf "  sphera4                  %10.2f %10.1f\n",
      us("viewer/BM_PaintScreenDiscs/sphera4") / 1000, disc["viewer/BM_PaintScreenDiscs/sphera4"] * 1e6
    printf "  sphera16                 %10.2f %10.1f\n",
      us("viewer/BM_PaintScreenDiscs/sphera16") / 1000,
      disc["viewer/BM_PaintScreenDiscs/sphera16"] * 1e6
    printf "\nWhole program, headless             wall ms   cpu s   peak RSS MiB   bench build: wall ms   MiB\n"
    split("menu4 menu16 sheet4 sheet16 zeros4 snap16", runs, " ")
    what["menu4"] = "sphera4, start to menu"; what["menu16"] = "sphera16, start to menu"
    what["sheet4"] = "sphera4, DIAMOND.DAT sheet"; what["sheet16"] = "sphera16, DIAMOND.DAT sheet"
    what["zeros4"] = "sphera4, 16 MiB key script"
    what["snap16"] = "sphera-snap, 200-atom ball"
    what["menushort"] = "sphera16, menu, short names"; what["menulong"] = "sphera16, menu, long names"
    what["sheetshort"] = "sphera16, sheet, short names"; what["sheetlong"] = "sphera16, sheet, long names"
    for (i = 1; i <= 6; i++) {
      r = runs[i]
      printf "  %-30s %7.1f %7.3f %10.1f", what[r], wall[r], busy[r], rss[r] / 1024
      if (benchWall[r] != "-") printf "   %20.1f %5.1f", benchWall[r], benchRss[r] / 1024
      printf "\n"
    }
    printf "\nA folder of 10 000 molecules       wall ms   cpu s   peak RSS MiB\n"
    split("menushort menulong sheetshort sheetlong", runs, " ")
    for (i = 1; i <= 4; i++) {
      r = runs[i]
      printf "  %-30s %7.1f %7.3f %10.1f\n", what[r], wall[r], busy[r], rss[r] / 1024
    }
  }' "$work/screen.json" "$work/fill.json" "$work/names.json" "$work/viewer.json" "$work/process.txt"
