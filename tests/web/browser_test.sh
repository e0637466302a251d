#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Sphera developers
# SPDX-License-Identifier: GPL-2.0-or-later
# The page in headless Chromium draws what the native headless programs
# draw: the address's key script is typed, and the screen the page gives
# back (shot=1) is compared pixel for pixel with the native snapshot of the
# same keys on the same molecules, in both programs and both builds. Also:
# a molecule added through the page's picker (converted in the page, kept in
# the browser) shows in the menu of the next visit as the native converter's
# file does, a malformed key script in the address is reported on the page,
# and the page records GIFs: the key script's, frame for frame the native
# recording's, and the "Record GIF" button's; choosing the other program
# starts it from the one module the page loaded. And shared views: the link
# Share makes, and the one sphera-snap --link makes, open that view in a
# fresh browser, and damaged links are refused with their reason.
#
#   browser_test.sh NATIVE_BUILD_DIR
# Exits 77 (skipped) when chromium, node, the web toolchain or ImageMagick
# is missing.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
native=$(cd "$1" && pwd)

for tool in chromium node emcc compare convert identify python3; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIP: $tool is not installed (scripts/install-deps.sh installs what the web tests need)"
    exit 77
  fi
done
"$root/scripts/web.sh" build >/dev/null

# The page is driven over the browser's debugging socket: node's own
# WebSocket (behind a flag in node 20), else Debian's node-ws.
node_flags=()
node --experimental-websocket -e '' 2>/dev/null && node_flags=(--experimental-websocket)
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}

work=$(mktemp -d)
server=
cleanup() {
  [[ -n $server ]] && kill "$server" 2>/dev/null
  [[ -n ${SPHERA_KEEP_WORK:-} ]] && echo "kept $work" || rm -rf "$work"
}
trap cleanup EXIT

python3 "$root/scripts/web_server.py" "$root/build/web" 0 >"$work/server.log" 2>&1 &
server=$!
for _ in $(seq 100); do
  grep -q 'http://' "$work/server.log" && break
  sleep 0.1
done
address=$(grep -o 'http://[0-9.:]*/' "$work/server.log") || {
  echo "FAIL: the local server did not start: $(cat "$work/server.log")"
  exit 1
}

# Key text with printf escapes, URL-encoded (through a pipe: a command
# substitution would drop the line ends at its end).
encode() {
  printf '%b' "$1" | python3 -c 'import sys, urllib.parse; print(urllib.parse.quote(sys.stdin.read(), safe=""))'
}

# page QUERY [browser.mjs options]: the page's JSON answer.
page() {
  local query=$1
  shift
  node "${node_flags[@]}" "$root/tests/web/browser.mjs" "$address?$query" --timeout 90 "$@" \
    2>"$work/browser.err" || {
    echo "FAIL: the page did not answer for ?$query" >&2
    grep -v -e ExperimentalWarning -e trace-warnings "$work/browser.err" >&2 || true
    return 1
  }
}

field() { python3 -c 'import json, sys; print(json.load(sys.stdin)[sys.argv[1]])' "$1"; }

# save FIELD FILE: the answer's data URL (a picture, a recording) into FILE.
save() {
  python3 -c 'import base64, json, sys
url = json.load(sys.stdin)[sys.argv[1]]
open(sys.argv[2], "wb").write(base64.b64decode(url.split(",", 1)[1]))' "$1" "$2"
}

failures=0
cases=0
# same NAME PROGRAM KEYS [FOLDER [browser.mjs options]]: page against native;
# `extra` is added to the page's address.
extra=
same() {
  local name=$1 program=$2 keys=$3 folder=${4:-$work/samples}
  shift $(($# < 4 ? $# : 4))
  cases=$((cases + 1))
  local answer
  if ! answer=$(page "program=$program&keys=$(encode "$keys")&shot=1$extra" "$@"); then
    failures=$((failures + 1))
    return
  fi
  save shot "$work/$name.page.png" <<<"$answer"
  printf '%b' "$keys" >"$work/$name.keys"
  (cd "$folder" && SPHERA_DISPLAY=headless SPHERA_KEYS="$work/$name.keys" \
    SPHERA_SHOT="$work/$name.native.png" "$native/sphera$program" >/dev/null)
  local differing
  differing=$(compare -metric AE "$work/$name.page.png" "$work/$name.native.png" null: 2>&1 || true)
  if [[ $differing != 0 ]]; then
    echo "FAIL $name: $differing pixels differ from the native program's"
    failures=$((failures + 1))
  fi
}

mkdir "$work/samples"
cp "$root"/samples/*.DAT "$work/samples/"
same sphera4-menu 4 ''
same sphera4-sheet 4 '1\n30\n'
same sphera4-strip 4 '4\n60\n{wait 400}'
same sphera4-again 4 '1\n30\n{wait 200}x7\n45\n{wait 80}'
same sphera16-sheet 16 '2\n30\n'
same sphera16-strip 16 '13\n-20\n{wait 12}'
same sphera16-report 16 '1\n1e39\n'
# The build for browsers that cannot suspend WebAssembly, where waits and
# failures take other paths.
extra='&waits=asyncify'
same sphera4-again-asyncify 4 '1\n30\n{wait 200}x7\n45\n{wait 80}'
same sphera16-report-asyncify 16 '1\n1e39\n'
extra=

# Choosing the other program on the page starts it from the module already
# loaded: the sixteen-colour menu comes up as the native program's does, and
# the page has fetched one script and one WebAssembly file of it in all.
switch='(() => {
  const title = document.title;
  if (title === "shot ready" && !window.switched) {
    window.switched = true;
    document.title = "";
    const choice = document.getElementById("program");
    choice.value = "16";
    choice.dispatchEvent(new Event("change"));
  } else if (title === "shot ready") {
    const fetched = (pattern) => performance.getEntriesByType("resource")
      .filter((entry) => pattern.test(new URL(entry.name).pathname)).length;
    document.title = "switched " + fetched(/^\/sphera[^/]*\.js$/) + " " + fetched(/\.wasm$/);
  }
  return document.title.startsWith("switched");
})()'
for extra in '' '&waits=asyncify'; do
  cases=$((cases + 1))
  name=switched${extra:+-asyncify}
  if ! answer=$(page "program=4&shot=1$extra" --until "$switch"); then
    failures=$((failures + 1))
    continue
  fi
  title=$(field title <<<"$answer")
  if [[ $title != 'switched 1 1' ]]; then
    echo "FAIL $name: the page loaded more than one module (scripts, WebAssembly: ${title#switched })"
    failures=$((failures + 1))
    continue
  fi
  save shot "$work/$name.page.png" <<<"$answer"
  : >"$work/$name.keys"
  (cd "$work/samples" && SPHERA_DISPLAY=headless SPHERA_KEYS="$work/$name.keys" \
    SPHERA_SHOT="$work/$name.native.png" "$native/sphera16" >/dev/null)
  differing=$(compare -metric AE "$work/$name.page.png" "$work/$name.native.png" null: 2>&1 || true)
  if [[ $differing != 0 ]]; then
    echo "FAIL $name: $differing pixels differ from the native sphera16 menu"
    failures=$((failures + 1))
  fi
done
extra=

# A molecule added through the page: converted there, kept for the next
# visit, listed and drawn as the native converter's file is.
cp "$root/samples/xyz/caffeine.xyz" "$work/mycaff.xyz"
mkdir "$work/with-added"
cp "$root"/samples/*.DAT "$work/with-added/"
(cd "$work/with-added" && "$native/mol2dat" "$work/mycaff.xyz" >/dev/null)
added=$(ls "$work/with-added" | grep -n MYCAFF | cut -d: -f1)
same sphera4-added 4 "$added\n30\n" "$work/with-added" --upload "$work/mycaff.xyz"

# A protein, more atoms than the viewer holds, is added one disc per residue:
# as the native converter's --residues makes it.
python3 - "$work/myprot.pdb" <<'PROTEIN'
import sys
lines, n = [], 1
for residue in range(1, 61):
    for j, atom in enumerate(["N", "CA", "C", "O"]):
        lines.append("ATOM  %5d  %-3s ALA A%4d    %8.3f%8.3f%8.3f  1.00  0.00           %s"
                     % (n, atom, residue, residue * 1.5 + j * 0.3, residue % 7 * 1.1, j * 0.9, atom[0]))
        n += 1
open(sys.argv[1], "w").write("\n".join(lines) + "\nEND\n")
PROTEIN
mkdir "$work/with-protein"
cp "$root"/samples/*.DAT "$work/with-protein/"
(cd "$work/with-protein" && "$native/mol2dat" "$work/myprot.pdb" --residues >/dev/null)
added=$(ls "$work/with-protein" | grep -n MYPROT | cut -d: -f1)
same sphera4-protein 4 "$added\n30\n" "$work/with-protein" --upload "$work/myprot.pdb"

# The blinking cursor shows at a prompt, over the canvas (the shots above,
# taken at prompts, show that it never gets into the picture).
cases=$((cases + 1))
if ! page "program=16&keys=$(encode '1\n3')&shot=1" --timeout 20 \
  --until "document.title === 'shot ready' && !document.getElementById('cursor').hidden" >/dev/null; then
  echo "FAIL: no cursor showed at the angle's prompt"
  failures=$((failures + 1))
fi

# A malformed key script is refused with its place, on the page.
cases=$((cases + 1))
message=$(page "program=4&keys=$(encode '1{wat 3}')" \
  --until "document.getElementById('message').textContent !== ''" | field message) || message=
if [[ $message != *"key script"*"malformed"* || $message != *"column"* ]]; then
  echo "FAIL: a malformed key script was not reported clearly; the page said: $message"
  failures=$((failures + 1))
fi
# ... and nothing runs then.
cases=$((cases + 1))
running=$(page "program=4&keys=$(encode '1{wat 3}')" \
  --until "document.getElementById('message').textContent !== '' && document.body.dataset.running" |
  field running) || running=
if [[ $running != no ]]; then
  echo "FAIL: after a malformed key script the page says the program runs (data-running=$running)"
  failures=$((failures + 1))
fi

# A name from the address names a download, not a place: one rule, one
# message, for recordings and pictures.
for keys in '{record ../molecules/X.DAT}1\n30\n' '{shot ../x.png}'; do
  cases=$((cases + 1))
  message=$(page "program=4&keys=$(encode "$keys")" \
    --until "document.getElementById('message').textContent !== ''" | field message) || message=
  file=${keys#\{* }
  if [[ $message != "Key script: a file's name cannot contain a folder"*": ${file%%\}*}" ]]; then
    echo "FAIL: $keys was not refused for its folder; the page said: $message"
    failures=$((failures + 1))
  fi
done

# The recordings. Each frame as a picture's checksum, one a line; the first
# is whole, later ones only where the screen changed.
frames() { convert "$1" -coalesce -format '%#\n' info: 2>/dev/null; }
# gif_problem FILE: what makes FILE no animated GIF of the 320x200 screen.
gif_problem() {
  local shape count
  shape=$(identify -format '%m %Wx%H\n' "$1" 2>/dev/null | sort -u) || true
  count=$(frames "$1" | wc -l)
  if [[ $shape != 'GIF 320x200' ]]; then
    echo "it is not a GIF of the 320x200 screen (${shape:-unreadable})"
  elif ((count < 5)); then
    echo "it has $count frames"
  fi
}

# The key script's recording, downloaded (and with shot=1 in #recording):
# its first frame is the native recording's of the same keys, and every
# later one is a strip frame of that recording too (the page shows frames
# by the clock, so one can be merged into the next, never made up).
cases=$((cases + 1))
keys='1\n30\n{record A.GIF}{wait 400}{stop}'
problem=
if answer=$(page "program=4&keys=$(encode "$keys")&shot=1") &&
  save recording "$work/recorded.page.gif" <<<"$answer" 2>/dev/null; then
  printf '%b' "$keys" >"$work/recorded.keys"
  (cd "$work/samples" && SPHERA_DISPLAY=headless SPHERA_KEYS="$work/recorded.keys" \
    "$native/sphera4" >/dev/null 2>&1 && mv A.GIF "$work/recorded.native.gif")
  problem=$(gif_problem "$work/recorded.page.gif")
  page_frames=$(frames "$work/recorded.page.gif")
  native_frames=$(frames "$work/recorded.native.gif")
  if [[ -z $problem && ${page_frames%%$'\n'*} != "${native_frames%%$'\n'*}" ]]; then
    problem="its first frame is not the native recording's"
  elif [[ -z $problem ]] && grep -qvxF -f <(echo "$native_frames") <<<"$page_frames"; then
    problem="a frame is none of the native recording's"
  fi
else
  problem="the page gave no recording"
fi
if [[ -n $problem ]]; then
  echo "FAIL: the key script's recording on the page: $problem"
  failures=$((failures + 1))
fi

# The button: pressed once the strip plays and again a second later, it
# gives a recording and is ready for the next.
cases=$((cases + 1))
press='(() => {
  const button = document.getElementById("record");
  if (document.title === "shot ready" && !window.pressed) {
    window.pressed = true;
    button.click();
    setTimeout(() => button.click(), 1000);
  }
  return document.getElementById("recording").textContent !== "" && button.textContent === "Record GIF";
})()'
problem=
if answer=$(page "program=4&keys=$(encode '1\n30\n')&shot=1" --until "$press") &&
  save recording "$work/button.gif" <<<"$answer" 2>/dev/null; then
  problem=$(gif_problem "$work/button.gif")
else
  problem="the page gave no recording"
fi
if [[ -n $problem ]]; then
  echo "FAIL: the Record GIF button's recording: $problem"
  failures=$((failures + 1))
fi

# --- Shared views ---------------------------------------------------------
# differs PAGE.png NATIVE.png: empty when the pictures are the same.
differs() {
  local differing
  differing=$(compare -metric AE "$1" "$2" null: 2>&1 || true)
  [[ $differing == 0 ]] || echo "$differing pixels differ"
}
# native_shot PROGRAM KEYS FOLDER OUT.png
native_shot() {
  printf '%b' "$2" >"$work/native.keys"
  (cd "$3" && SPHERA_DISPLAY=headless SPHERA_KEYS="$work/native.keys" \
    SPHERA_SHOT="$4" "$native/sphera$1" >/dev/null)
}
share='(() => {
  const button = [...document.querySelectorAll("button")].find((b) => b.textContent === "Share");
  if (document.title === "shot ready" && !window.shared) {
    window.shared = true;
    button.click();
  }
  return location.hash.startsWith("#sphera=");
})()'

# The molecule added on the page (converted there, kept in that browser),
# shared at the strip, and the link opened in a fresh browser that has
# never seen it: the native sheet of that molecule at that tilt.
for program in 4 16; do
  cases=$((cases + 1))
  name=shared-sphera$program
  problem=
  if link=$(page "program=$program&keys=$(encode "$added\n30\n")&shot=1" --upload "$work/mycaff.xyz" \
    --until "$share" | field address) &&
    answer=$(page "shot=1#${link#*#}"); then
    save shot "$work/$name.page.png" <<<"$answer"
    native_shot "$program" "$added\n30\n" "$work/with-added" "$work/$name.native.png"
    problem=$(differs "$work/$name.page.png" "$work/$name.native.png")
    said=$(field message <<<"$answer")
    [[ -z $problem && $said != "Showing MYCAFF.DAT in sphera$program at a tilt of 30"* ]] &&
      problem="the page said: $said"
  else
    problem="no link was made or opened"
  fi
  if [[ -n $problem ]]; then
    echo "FAIL $name: $problem"
    failures=$((failures + 1))
  fi
done

# Opening a link keeps nothing unless asked: the next visit's menu is the
# samples' alone.
cases=$((cases + 1))
if answer=$(page "program=4&shot=1" --first "$link"); then
  save shot "$work/after-link.page.png" <<<"$answer"
  native_shot 4 '' "$work/samples" "$work/after-link.native.png"
  problem=$(differs "$work/after-link.page.png" "$work/after-link.native.png")
  [[ -n $problem ]] && echo "FAIL: after a link was opened the menu changed: $problem" &&
    failures=$((failures + 1))
else
  failures=$((failures + 1))
fi

# Kept when asked: the next visit's menu lists it as an added molecule.
cases=$((cases + 1))
keep='(() => {
  const button = [...document.querySelectorAll("button")].find((b) => b.textContent === "Keep this molecule");
  if (document.title === "shot ready" && !window.kept) {
    window.kept = true;
    button.click();
  }
  return document.getElementById("offer-text").textContent.includes("is kept");
})()'
if answer=$(page "program=4&shot=1" --first "$address?shot=1#${link#*#}" --first-until "$keep"); then
  save shot "$work/kept.page.png" <<<"$answer"
  native_shot 4 '' "$work/with-added" "$work/kept.native.png"
  problem=$(differs "$work/kept.page.png" "$work/kept.native.png")
  [[ -n $problem ]] && echo "FAIL: a kept molecule is not in the next menu: $problem" &&
    failures=$((failures + 1))
else
  failures=$((failures + 1))
fi

# sphera-snap's link opens the view sphera-snap draws (here in the build
# for browsers that cannot suspend WebAssembly).
cases=$((cases + 1))
problem=
if link=$("$native/sphera-snap" "$work/mycaff.xyz" --program 16 --theta 45 --link "$address") &&
  answer=$(page "waits=asyncify&shot=1#${link#*#}") &&
  "$native/sphera-snap" "$work/mycaff.xyz" --program 16 --theta 45 \
    --sheet "$work/snap-link.native.png" >/dev/null; then
  save shot "$work/snap-link.page.png" <<<"$answer"
  problem=$(differs "$work/snap-link.page.png" "$work/snap-link.native.png")
else
  problem="no link was made or opened"
fi
if [[ -n $problem ]]; then
  echo "FAIL: sphera-snap --link's view: $problem"
  failures=$((failures + 1))
fi

# Damaged links: each refused with its reason, and the plain page (the
# four-colour menu of the samples) instead, nothing of the link run.
fragment() {
  python3 - "$@" <<'PY'
import base64, sys, urllib.parse, zlib
kind = sys.argv[1]
fields = {"sphera": "1", "program": "16", "name": "CAFFEINE.DAT", "tilt": "30"}
pack = lambda data: base64.urlsafe_b64encode(zlib.compress(data)).decode().rstrip("=")
molecule = pack(b"7 0 0 0 1\r\n")
if kind == "base64": molecule = "AB$CD"
elif kind == "compression": molecule = base64.urlsafe_b64encode(b"\x78\x9c not deflated").decode()
elif kind == "long": molecule = "A" * 70000
elif kind == "large": molecule = pack(b"7 0 0 0 1\r\n" * 20000)
elif kind == "molecule": molecule = pack(b"<html>hello</html>\r\n")
elif kind == "name": fields["name"] = "../X.DAT"
elif kind == "program": fields["program"] = "8"
elif kind == "tilt": fields["tilt"] = "30{wait 9}"
fields["molecule"] = molecule
print(urllib.parse.urlencode(fields))
PY
}
native_shot 4 '' "$work/samples" "$work/plain.native.png"
while IFS='|' read -r kind says; do
  cases=$((cases + 1))
  problem=
  if answer=$(page "shot=1#$(fragment "$kind")" \
    --until "document.title === 'shot ready' && document.getElementById('message').textContent !== ''"); then
    said=$(field message <<<"$answer")
    save shot "$work/damaged-$kind.page.png" <<<"$answer"
    if [[ $said != "The link in the address cannot be opened: "*"$says"* ]]; then
      problem="the page said: $said"
    else
      problem=$(differs "$work/damaged-$kind.page.png" "$work/plain.native.png")
    fi
  else
    problem="the page did not answer"
  fi
  if [[ -n $problem ]]; then
    echo "FAIL: a link with a damaged $kind: $problem"
    failures=$((failures + 1))
  fi
done <<'CASES'
base64|not base64url
compression|do not unpack
long|too long
large|too large
molecule|not five numbers
name|is not NAME.DAT
program|program must be 4 or 16
tilt|holds more than a number
CASES

# Sharp at every device pixel ratio: at two odd window sizes the screen shows
# the canvas's own bitmap, pixel for pixel, on whole device pixels.
for ratio in 1 1.25 1.5 2 3; do
  cases=$((cases + 1))
  views=$work/views-$ratio
  mkdir "$views"
  if ! page "program=16&keys=$(encode '1\n3')&shot=1" --scale "$ratio" \
    --views 1004x716,772x1028 --views-out "$views" >/dev/null; then
    failures=$((failures + 1))
    continue
  fi
  for view in 0 1; do
    problem=$(python3 - "$views/$view.box" <<'BOX'
import sys
values = [float(v) for v in open(sys.argv[1]).read().split()]
if any(abs(v - round(v)) > 0.02 for v in values):
    print("the canvas is not on whole device pixels: %s" % values)
else:
    print("%dx%d+%d+%d" % (round(values[2]), round(values[3]), round(values[0]), round(values[1])))
BOX
)
    if [[ $problem != *x*+*+* ]]; then
      echo "FAIL sharp at $ratio, view $view: $problem"
      failures=$((failures + 1))
      continue
    fi
    convert "$views/$view.screen.png" -crop "$problem" +repage "$views/$view.shown.png"
    shown=$(identify -format '%wx%h' "$views/$view.shown.png")
    bitmap=$(identify -format '%wx%h %k' "$views/$view.canvas.png")
    differing=$(compare -metric AE "$views/$view.shown.png" "$views/$view.canvas.png" null: 2>&1 || true)
    if [[ "$shown" != "${bitmap% *}" || ${problem%%+*} != "${bitmap% *}" || ${bitmap#* } -lt 4 ]]; then
      echo "FAIL sharp at $ratio, view $view: the canvas's bitmap ($bitmap colours) is not its place on the screen ($problem, shown $shown)"
      failures=$((failures + 1))
    elif [[ $differing != 0 ]]; then
      echo "FAIL sharp at $ratio, view $view: $differing pixels on the screen differ from the canvas's"
      failures=$((failures + 1))
    fi
  done
done

# A phone: a touch screen 390 by 844 at three device pixels a pixel. The
# keypad shows, a button named for each key, and the help is folded; sphera16's screen gets at least one
# device pixel per pixel across; tapping through the menu and the prompts
# gives the native sheet (saved with "Save picture" once the strip plays,
# slowed to a frame a second: the native recording of the same keys has
# that very screen among its frames), and two pictures saved at once get
# names of their own. The page fetches nothing that is missing (an icon).
cases=$((cases + 1))
phone='document.body.dataset.running === "yes" && !document.getElementById("keypad").hidden &&
  !document.getElementById("help").open && document.getElementById("canvas").width >= 640 &&
  "0 1 2 3 4 5 6 7 8 9 . - Backspace Enter Esc Stop".split(" ").every((key) =>
    [...document.querySelectorAll("#keypad button")].some((button) =>
      (button.getAttribute("aria-label") || button.textContent) === key))'
mkdir "$work/phone"
problem=
if answer=$(page "program=16&fps=1&bench=1" --size 390x844 --scale 3 --touch --until "$phone" \
  --taps "2,Enter,3,0,Enter,@document.getElementById('bench').textContent !== '',Save picture,Save picture" \
  --downloads "$work/phone"); then
  printf '2\n30\n{record PHONE.GIF}{wait 200}{stop}' >"$work/phone.keys"
  (cd "$work/samples" && SPHERA_DISPLAY=headless SPHERA_KEYS="$work/phone.keys" \
    "$native/sphera16" >/dev/null && mv PHONE.GIF "$work/phone.native.gif")
  names=$(python3 -c 'import json, sys; print(" ".join(json.load(sys.stdin)["downloads"]))' <<<"$answer")
  missing=$(python3 -c 'import json, sys; print(" ".join(json.load(sys.stdin)["missing"]))' <<<"$answer")
  first=${names%% *}
  if [[ $names != sphera16-*.png\ sphera16-*.png || $first == "${names#* }" ]]; then
    problem="two pictures saved at once were named: $names"
  elif [[ -n $missing ]]; then
    problem="the page fetched what is missing: $missing"
  elif ! grep -qxF "$(convert "$work/phone/$first" gif:- | identify -format '%#' -)" \
    <<<"$(frames "$work/phone.native.gif")"; then
    problem="the sheet saved is none of the native program's screens"
  fi
else
  problem="the keypad did not show, or the taps did not go through"
fi
if [[ -n $problem ]]; then
  echo "FAIL phone: $problem"
  failures=$((failures + 1))
fi

# Offline: a first visit keeps the page, its module and the samples; with
# the server stopped, a second visit runs the program from what was kept.
cases=$((cases + 1))
python3 "$root/scripts/web_server.py" "$root/build/web" 0 >"$work/offline.log" 2>&1 &
offline_server=$!
for _ in $(seq 100); do
  grep -q 'http://' "$work/offline.log" && break
  sleep 0.1
done
main_address=$address
address=$(grep -o 'http://[0-9.:]*/' "$work/offline.log") || address=$main_address
problem=
if answer=$(page "program=4&keys=$(encode '1\n30\n')&shot=1" --offline "$offline_server"); then
  save shot "$work/offline.page.png" <<<"$answer"
  differing=$(compare -metric AE "$work/offline.page.png" "$work/sphera4-sheet.native.png" null: 2>&1 || true)
  fetched=$(python3 -c 'import json, sys; print(" ".join(json.load(sys.stdin)["fromNetwork"]))' <<<"$answer")
  if [[ -n $fetched ]]; then
    problem="the second visit was answered from elsewhere than the kept files: $fetched"
  elif [[ $differing != 0 ]]; then
    problem="$differing pixels of the sheet differ from the native program's"
  fi
else
  problem="the second visit did not run"
fi
kill "$offline_server" 2>/dev/null || true
address=$main_address
if [[ -n $problem ]]; then
  echo "FAIL offline: $problem"
  failures=$((failures + 1))
fi

echo "$((cases - failures)) passed, $failures failed"
[[ $failures -eq 0 ]]
