#!/usr/bin/env bash
# The leader-board pages as headless Chromium renders them: the all-time
# page, and the page of the period boards with each of its tabs opened by
# its address (board.html#week). Every hostile name of the fixtures must be
# text in the tab shown, never markup; a screenshot of each page and tab is
# left in build/linux/test-output/board-page.
set -euo pipefail
source "$(dirname "$0")/../lib.sh"
cd "$QUIZLARK_ROOT"

need_packages chromium fonts-dejavu-core python3
build_preset linux
build=build/linux
data=tools/admin/tests/data
out=$build/test-output/board-page
rm -rf "$out"
mkdir -p "$out"
profile=$(mktemp -d)
trap 'rm -rf "$profile"' EXIT
chrome=(timeout 120 chromium --headless --disable-gpu --no-first-run --disable-background-networking
  --disable-component-update --disable-sync --user-data-dir="$profile")
[ "$(id -u)" -ne 0 ] || chrome+=(--no-sandbox)
fail() { echo "leader-board page: $* (see $out/chromium.log)" >&2; exit 1; }
# render NAME: the DOM of NAME.html as parsed and run, and a screenshot.
render() {
  "${chrome[@]}" --dump-dom "file://$PWD/$out/$1.html" >"$out/$1-dom.html" 2>>"$out/chromium.log" ||
    fail "chromium could not load $1.html"
  "${chrome[@]}" --window-size=900,1500 --screenshot="$PWD/$out/$1.png" "file://$PWD/$out/$1.html" \
    2>>"$out/chromium.log" || fail "chromium could not take a screenshot of $1.html"
  [ "$(head -c 8 "$out/$1.png" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] ||
    fail "no screenshot of $1.html"
}

"$build/quizlark-admin" leaderboard "$data/leaderboard-users.txt" --html "$out/all-time.html" >/dev/null
render all-time
# As the browser parsed it: every player a row, names as text, Latin-1 read.
dom=$(cat "$out/all-time-dom.html")
[ "$(grep -o '<tr class="rank-' <<<"$dom" | wc -l)" -eq 13 ] || fail "not 13 player rows"
grep -q '<td class="name">&lt;i&gt;Eve&lt;/i&gt;</td>' <<<"$dom" || fail "a name was read as markup"
grep -q "<td class=\"name\">&lt;script&gt;document.title='owned'&lt;/script&gt;</td>" <<<"$dom" ||
  fail "a name was read as a script"
! grep -q '<script' <<<"$dom" || fail "the all-time page has a script"
grep -q 'José' <<<"$dom" || fail "a Latin-1 name was not shown as such"
grep -q '#1: Ann (412)' <<<"$dom" || fail "no profile top ten"

"$build/quizlark-admin" leaderboard "$data/leaderboard-users.txt" --history "$data/leaderboard-history.jsonl" \
  --tz UTC --at 2024-05-08T12:00:00Z --html "$out/periods.html" >/dev/null
# A copy that reports, once the page's own script has run, what the reader
# sees: the panel shown, its text, the elements and scripts the DOM holds.
sed 's|</body>|<script>\
var shown = [].filter.call(document.querySelectorAll(".tabs > section"), function (s) {\
  return getComputedStyle(s).display !== "none"; });\
var chart = document.querySelector("svg.chart").getBoundingClientRect();\
var probe = document.createElement("pre");\
probe.id = "probe";\
probe.textContent = JSON.stringify({shown: shown.map(function (s) { return s.id; }),\
  checked: document.querySelector(".tabs > input:checked").id,\
  text: shown.map(function (s) { return s.innerText; }).join("\\n"),\
  italics: document.getElementsByTagName("i").length, scripts: document.scripts.length,\
  title: document.title, lines: document.querySelectorAll("svg.chart polyline").length,\
  chartHeight: chart.height});\
document.body.appendChild(probe);\
</script>\
</body>|' "$out/periods.html" >"$out/probe.html"
for tab in today week month all; do
  "${chrome[@]}" --dump-dom "file://$PWD/$out/probe.html#$tab" >"$out/probe-$tab-dom.html" \
    2>>"$out/chromium.log" || fail "chromium could not load the $tab tab"
  "${chrome[@]}" --window-size=900,1500 --screenshot="$PWD/$out/periods-$tab.png" \
    "file://$PWD/$out/periods.html#$tab" 2>>"$out/chromium.log" ||
    fail "chromium could not take a screenshot of the $tab tab"
done
python3 - "$out" <<'EOF' || fail "a tab did not render as it should"
import html, json, re, sys, zlib

out = sys.argv[1]
names = ["<i>Eve</i>", "José", "<script>document.title='owned'</script>"]
# Who scored in each period of the fixture, besides the hostile names.
others = {"today": ["Ann"], "week": ["Ann", "Bob", "Kim"], "month": ["Ann", "Bob", "Kim", "Dana"],
          "all": ["Ann", "Bob", "Cid", "Dana", "Oli"]}
shots = set()
ok = True
for tab, players in others.items():
    dom = open(f"{out}/probe-{tab}-dom.html", encoding="utf-8").read()
    probe = json.loads(html.unescape(re.search(r'<pre id="probe">(.*?)</pre>', dom, re.S).group(1)))
    problems = []
    if probe["shown"] != [f"panel-{tab}"] or probe["checked"] != f"tab-{tab}":
        problems.append(f"shows {probe['shown']} with {probe['checked']} checked")
    problems += [f"no {name!r} as text" for name in names + players if name not in probe["text"]]
    if probe["italics"] or probe["scripts"] != 2 or probe["title"] != "Quizlark leader board":
        problems.append(f"markup from a name: {probe['italics']} <i>, {probe['scripts']} scripts, "
                        f"title {probe['title']!r}")
    if probe["lines"] < 1 or probe["chartHeight"] < 100:
        problems.append(f"chart of {probe['lines']} lines, {probe['chartHeight']} px high")
    png = open(f"{out}/periods-{tab}.png", "rb").read()
    if png[:8] != b"\x89PNG\r\n\x1a\n":
        problems.append("no screenshot")
    shots.add(zlib.crc32(png))
    for problem in problems:
        print(f"{tab} tab: {problem}")
    ok = ok and not problems
if len(shots) != len(others):
    print("two tabs look the same")
    ok = False
sys.exit(0 if ok else 1)
EOF
echo "leader-board pages: rendered by $(chromium --version 2>/dev/null | head -1); screenshots in $out"
