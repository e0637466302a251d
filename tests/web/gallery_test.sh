#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Sphera developers
# SPDX-License-Identifier: GPL-2.0-or-later
# sphera-snap's gallery page in headless Chromium, opened from its folder
# as a file, with nothing served: every molecule's spin is shown, each
# picture loaded, at a whole multiple of its own size and unsmoothed, and
# each linked to its sheet.
#
#   gallery_test.sh SPHERA_SNAP [SCREENSHOT.png]
# With SCREENSHOT it also saves the page as README shows it. Exits 77
# (skipped) when chromium or node is missing.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
snap=$(realpath "$1")
screenshot=${2:-}

for tool in chromium node python3; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIP: $tool is not installed (scripts/install-deps.sh installs what the web tests need)"
    exit 77
  fi
done
node_flags=()
node --experimental-websocket -e '' 2>/dev/null && node_flags=(--experimental-websocket)
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Every sample and a two-frame trajectory: fifteen molecules.
(cd "$root" && "$snap" samples/*.DAT tests/fixtures/formats/frames.xyz --out-dir "$work/gallery" \
  >/dev/null)
expected=$(grep -c '^[0-9]' "$work/gallery/gallery.tsv")

# What the page shows, as the browser laid it out.
shown='JSON.stringify([...document.images].map((image) => ({
  src: decodeURIComponent(new URL(image.src).pathname.split("/").pop()),
  link: decodeURIComponent(new URL(image.closest("a").href).pathname.split("/").pop()),
  loaded: image.complete && image.naturalWidth > 0,
  natural: [image.naturalWidth, image.naturalHeight],
  drawn: [image.getBoundingClientRect().width, image.getBoundingClientRect().height],
  rendering: getComputedStyle(image).imageRendering,
})))'
loaded='document.images.length > 0 && [...document.images].every((image) => image.complete)'
answer=$(node "${node_flags[@]}" "$root/tests/web/browser.mjs" "file://$work/gallery/index.html" \
  --until "$loaded" --value "$shown" --timeout 60 --size 1000x720 \
  ${screenshot:+--screenshot "$screenshot"} 2>"$work/browser.err") || {
  echo "FAIL: the browser did not open the gallery"
  grep -v -e ExperimentalWarning -e trace-warnings "$work/browser.err" || true
  exit 1
}

printf '%s' "$answer" >"$work/answer.json"
python3 - "$expected" "$work/gallery" "$work/answer.json" <<'PY'
import json, os, sys
expected, folder = int(sys.argv[1]), sys.argv[2]
with open(sys.argv[3]) as answer:
    images = json.loads(json.load(answer)["value"])
problems = []
if len(images) != expected:
    problems.append(f"{len(images)} pictures shown, {expected} molecules drawn")
for image in images:
    name = image["src"]
    if not image["loaded"]:
        problems.append(f"{name} did not load")
    if not name.endswith("-spin.gif") or image["link"] != name[:-len("-spin.gif")] + "-sheet.png":
        problems.append(f"{name} links to {image['link']}")
    if not os.path.isfile(os.path.join(folder, image["link"])):
        problems.append(f"{image['link']} is not there")
    (w, h), (dw, dh) = image["natural"], image["drawn"]
    if w == 0 or dw % w or dh % h or dw // w != dh // h or dw < w:
        problems.append(f"{name}: {w}x{h} drawn at {dw}x{dh}, not a whole multiple")
    if image["rendering"] != "pixelated":
        problems.append(f"{name} is drawn {image['rendering']}")
for problem in problems:
    print("FAIL: " + problem)
print(f"{len(images)} pictures, {len(problems)} problems")
sys.exit(1 if problems else 0)
PY
