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
# --dump-dom`, which returns once the page has loaded and its script has run.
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
# One load of a page in seconds; the DOM is kept to see that the page was built.
load() {
  local page=$1 start end
  start=$(date +%s.%N)
  "${browser[@]}" --dump-dom "file://$WORK/$page#now=2003-10-13T20:00" >"$WORK/dom.html" 2>/dev/null
  end=$(date +%s.%N)
  awk -v a="$start" -v b="$end" 'BEGIN { printf "%.3f\n", b - a }'
}
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

load empty.html >/dev/null  # a first start fills the profile
empty=$(for ((i = 0; i < RUNS; ++i)); do load empty.html; done | median)
page=$(for ((i = 0; i < RUNS; ++i)); do load guide.html; done | median)
blocks=$(grep -o 'class="event' "$WORK/dom.html" | wc -l)
# The page notes when, after its navigation began, the first day stood.
shown=$(grep -o 'data-shown-after-ms="[0-9]*"' "$WORK/dom.html" | grep -o '[0-9]*')
cost=$(awk -v p="$page" -v e="$empty" 'BEGIN { printf "%.3f", p - e }')
verdict=$(awk -v c="$cost" 'BEGIN { print (c <= 2) ? "met" : "MISSED" }')
echo "Loaded in headless Chromium (median of $RUNS): empty page $empty s, guide page $page s" \
  "($blocks blocks of the first day); the page's own cost $cost s (goal <= 2 s): $verdict;" \
  "the page itself saw its first day drawn $shown ms after its navigation began (last load)"
echo "Load on this machine while measuring: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) processors"
