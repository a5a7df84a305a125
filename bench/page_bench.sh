#!/usr/bin/env bash
# Time to a loaded guide page (korvan-inspect --html) for a full image in
# headless Chromium, paired with loading an empty page in the same browser:
# the difference is what the page itself costs. Goal: within 2 seconds.
#
# usage: page_bench.sh BUILD_DIR [--runs N]
#   --runs N   timed loads of each page, the median is reported (default 5)
#
# Needs korvan, korvan-inspect and korvan-guide-gen built in BUILD_DIR, and
# Debian's chromium. The times are wall-clock times of `chromium --headless
# --screenshot`, which returns once the page has loaded, its script has run
# and the window has been drawn: what a user waits for. (`--dump-dom` would
# add the time to write the whole document out as text, which no user
# waits for; it is run once at the end, to see that the page was built.)
set -euo pipefail
export LC_ALL=C

usage() { sed -n '6,7p' "$0" | sed 's/^# \{0,1\}//'; exit 2; }
[[ $# -ge 1 ]] || usage
BUILD=$(cd "$1" && pwd)
shift
RUNS=5
while [[ $# -gt 0 ]]; do
  case "$1" in
    --runs) RUNS=$2; shift 2 ;;
    *) usage ;;
  esac
done
CHROMIUM=$(command -v chromium || command -v chromium-browser || true)
[[ -n "$CHROMIUM" ]] || { echo "page_bench: chromium is not installed (Debian package chromium)" >&2; exit 1; }

WORK=$(mktemp -d "${TMPDIR:-/tmp}/korvan-page-bench.XXXXXX")
trap 'rm -rf "$WORK"' EXIT
cd "$WORK"
export KORVAN_TODAY=2003-10-13 TZ=Europe/Berlin

"$BUILD/bench/korvan-guide-gen" --start "$KORVAN_TODAY" --seed 1 --format movieguide --fill -o full.txt >full.stats
"$BUILD/korvan" full.txt COM0 >/dev/null 2>&1
start=$(date +%s.%N)
"$BUILD/tools/inspect/korvan-inspect" --html guide.html filminfo.bin >/dev/null 2>inspect.err
end=$(date +%s.%N)
printf '<!DOCTYPE html>\n<html lang="de"><head><meta charset="utf-8"><title>leer</title></head><body></body></html>\n' \
  >empty.html
echo "Full image: $(stat -c %s filminfo.bin) bytes, $(grep -o '[0-9]* Sendetermine' inspect.err);" \
  "page: $(stat -c %s guide.html) bytes, written in $(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.2f", b - a }') s"

browser=("$CHROMIUM" --headless --disable-gpu --no-first-run --user-data-dir="$WORK/profile")
[[ $(id -u) -ne 0 ]] || browser+=(--no-sandbox)
# One load of a page, drawn in a window of a common size, in seconds.
load() {
  local page=$1 start end
  start=$(date +%s.%N)
  "${browser[@]}" --window-size=1280,900 --screenshot="$WORK/shot.png" \
    "file://$WORK/$page#now=2003-10-13T20:00" >/dev/null 2>&1
  end=$(date +%s.%N)
  awk -v a="$start" -v b="$end" 'BEGIN { printf "%.3f\n", b - a }'
}
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

load empty.html >/dev/null  # a first start fills the profile
# The two pages are loaded in turns, so that a change in the machine's load
# falls on both; the page's cost is the median of the pairs' differences.
: >"$WORK/times"
for ((i = 0; i < RUNS; ++i)); do
  echo "$(load empty.html) $(load guide.html)" >>"$WORK/times"
done
empty=$(cut -d' ' -f1 "$WORK/times" | median)
page=$(cut -d' ' -f2 "$WORK/times" | median)
cost=$(awk '{ printf "%.3f\n", $2 - $1 }' "$WORK/times" | median)
[[ -s "$WORK/shot.png" ]] || { echo "page_bench: chromium drew no picture" >&2; exit 1; }
"${browser[@]}" --dump-dom "file://$WORK/guide.html#now=2003-10-13T20:00" >"$WORK/dom.html" 2>/dev/null
blocks=$(grep -o 'class="event' "$WORK/dom.html" | wc -l)
# The page notes when, after its navigation began, the first day was built.
shown=$(grep -o 'data-shown-after-ms="[0-9]*"' "$WORK/dom.html" | grep -o '[0-9]*')
verdict=$(awk -v c="$cost" 'BEGIN { print (c <= 2) ? "met" : "MISSED" }')
echo "Loaded in headless Chromium (medians of $RUNS pairs): empty page $empty s, guide page $page s" \
  "($blocks blocks of the first day); the page's own cost $cost s (goal <= 2 s): $verdict;" \
  "the page itself saw its first day built $shown ms after its navigation began"
echo "Load on this machine while measuring: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) processors"
