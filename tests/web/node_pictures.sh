#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Sphera developers
# SPDX-License-Identifier: GPL-2.0-or-later
# The WebAssembly programs draw what the native ones draw: every sample
# molecule, in both programs, at two tilts, the menu and a strip frame, run
# headless under node and natively, compared pixel for pixel (and the
# screen's text and everything printed, byte for byte); a recording of the
# strip, byte for byte (the same giflib); and the golden sheets.
#
#   node_pictures.sh NATIVE_BUILD_DIR WEB_BUILD_DIR
# Exits 77 (skipped) when node or the web build's toolchain is missing.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
native=$(cd "$1" && pwd)
web=$(cd "$2" && pwd)

if ! command -v node >/dev/null || ! command -v emcc >/dev/null; then
  echo "SKIP: the web toolchain is not installed (scripts/web.sh build installs it)"
  exit 77
fi
if ! command -v compare >/dev/null; then
  echo "SKIP: ImageMagick's compare is not installed"
  exit 77
fi
"$root/scripts/web.sh" node >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
cases=0

# run NAME PROGRAM FOLDER KEYS: both builds, then every output compared,
# with the recording TURN.GIF when the keys ask for one.
run() {
  local name=$1 program=$2 folder=$3 keys=$4
  printf '%b' "$keys" >"$work/$name.keys"
  for side in native web; do
    local out=$work/$name.$side
    local command=("$native/$program")
    [[ $side == web ]] && command=(node "$web/$program-node.js")
    (cd "$folder" && SPHERA_DISPLAY=headless SPHERA_KEYS="$work/$name.keys" \
      SPHERA_SHOT="$out.png" "${command[@]}" >"$out.out" 2>"$out.err") ||
      echo "exit $?" >>"$out.out"
    if [[ -f $folder/TURN.GIF ]]; then mv "$folder/TURN.GIF" "$out.gif"; fi
  done
  cases=$((cases + 1))
  local a=$work/$name.native b=$work/$name.web differing
  if ! cmp -s "$a.out" "$b.out" || ! cmp -s "$a.png.txt" "$b.png.txt"; then
    echo "FAIL $name: the printed text or the screen's text differs"
    diff "$a.out" "$b.out" | head -5 || true
    failures=$((failures + 1))
    return
  fi
  if [[ $keys == *'{record TURN.GIF}'* ]] && ! cmp -s "$a.gif" "$b.gif"; then
    echo "FAIL $name: the recording differs (or is missing)"
    failures=$((failures + 1))
    return
  fi
  differing=$(compare -metric AE "$a.png" "$b.png" null: 2>&1 || true)
  if [[ $differing != 0 ]]; then
    echo "FAIL $name: $differing pixels differ"
    failures=$((failures + 1))
  fi
}

for program in sphera4 sphera16; do
  mkdir -p "$work/all"
  cp "$root"/samples/*.DAT "$work/all/"
  run "$program-menu" "$program" "$work/all" ''
  for sample in "$root"/samples/*.DAT; do
    base=$(basename "$sample" .DAT)
    mkdir -p "$work/$base"
    cp "$sample" "$work/$base/"
    run "$program-$base-30" "$program" "$work/$base" '1\n30\n'
    run "$program-$base-90" "$program" "$work/$base" '1\n90\n'
  done
  run "$program-strip" "$program" "$work/CAFFEINE" '1\n-15\n{wait 2000}'
  run "$program-recording" "$program" "$work/CAFFEINE" '1\n-15\n{record TURN.GIF}{wait 400}{stop}'

  # The golden sheet, as the native end-to-end test draws it.
  mkdir -p "$work/golden"
  cp "$root/tests/fixtures/ETHANOL.DAT" "$work/golden/"
  printf '1\n30\n' >"$work/golden.keys"
  (cd "$work/golden" && SPHERA_KEYS="$work/golden.keys" SPHERA_SHOT="$work/golden-$program.png" \
    node "$web/$program-node.js" >/dev/null)
  cases=$((cases + 1))
  differing=$(compare -metric AE "$work/golden-$program.png" \
    "$root/tests/golden/$program-ethanol.png" null: 2>&1 || true)
  if [[ $differing != 0 ]]; then
    echo "FAIL $program golden sheet: $differing pixels differ"
    failures=$((failures + 1))
  fi
done

echo "$((cases - failures)) of $cases pictures the same in the web build"
[[ $failures -eq 0 ]]
