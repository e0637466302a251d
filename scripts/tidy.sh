#!/usr/bin/env bash
# Runs clang-tidy, with the checks .clang-tidy enables, over the programs'
# sources. A finding fails, and so does clang-tidy itself failing (a file it
# cannot parse, a missing compile database, the tool missing).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/common.sh
need clang-tidy "the static checks"
cmake --preset tidy >/dev/null
log=$(mktemp)
trap 'rm -f "$log"' EXIT
# The sources this configuration builds (the window backend's only where
# SDL2 is installed), as the compile database lists them.
mapfile -t sources < <(git ls-files 'src/*.cpp' 'apps/*.cpp' |
  grep -Fxf <(sed -n 's|^ *"file": *"'"$PWD"'/\(.*\)",\{0,1\}$|\1|p' build/tidy/compile_commands.json))
[[ ${#sources[@]} -gt 0 ]] || { echo "clang-tidy: no sources in build/tidy/compile_commands.json" >&2; exit 1; }
status=0
printf '%s\n' "${sources[@]}" |
  xargs -P "$(nproc)" -n 1 clang-tidy -p build/tidy --quiet >"$log" 2>&1 || status=$?
if [[ $status -ne 0 ]] || grep -qE "warning:|error:" "$log"; then
  grep -E "warning:|error:" "$log" | sort -u || cat "$log"
  echo "clang-tidy: failed (status $status)" >&2
  exit 1
fi
echo "clang-tidy: clean (${#sources[@]} files)"
