#!/usr/bin/env bash
# Builds korvan, korvan-inspect and korvan-receiver (the programs alone, no
# test framework, in a build folder of its own), converts the bundled example
# guides (their air times are set to today and the following days), uploads
# the image into the bundled receiver emulator and checks that the receiver
# holds the image exactly, and writes the guide page guide.html beside the
# image. The last line says whether all of it worked.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build="${BUILD_DIR:-$root/build-example}"
log="$build/example-build.log"
step=starting

say() {
  step=$1
  echo "== $1"
}
verdict_failed() {
  echo "Example FAILED while ${step,}${1:+: $1}" >&2
  exit 1
}
trap 'verdict_failed' ERR

# Shows the build's progress on one refreshed line when this is a terminal;
# the full output goes to the log.
show_progress() {
  local line shown=0
  while IFS= read -r line; do
    printf '%s\n' "$line" >>"$log"
    if [ -t 1 ] && [[ $line =~ ^\[\ *([0-9]+/[0-9]+|[0-9]+%)\]\ (.*)$ ]]; then
      local what=${BASH_REMATCH[2]}
      printf '\r\033[K   %s %s' "${BASH_REMATCH[1]}" "$(basename "${what##* }")"
      shown=1
    fi
  done
  if [ "$shown" = 1 ]; then printf '\r\033[K'; fi
}

mkdir -p "$build"
: >"$log"
say "Configuring the programs alone in $build (no test framework needed)"
cmake -S "$root" -B "$build" -DBUILD_TESTING=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo >>"$log" 2>&1 ||
  { tail -n 30 "$log" >&2; verdict_failed "see $log"; }
say "Building korvan, korvan-inspect and korvan-receiver (the first build takes a minute or two)"
cmake --build "$build" --target korvan korvan-receiver korvan-inspect -j "$(nproc)" 2>&1 | show_progress ||
  { tail -n 30 "$log" >&2; verdict_failed "see $log"; }

say "Writing the example guides with today's dates"
work="$build/example"
rm -rf "$work"
mkdir -p "$work"
# Dates as the guides write them (day.month.), from today on.
day() { date -d "+$1 day" +%d.%m.; }
weekday() {
  local names=(Montag Dienstag Mittwoch Donnerstag Freitag Samstag Sonntag)
  echo "${names[$(($(date -d "+$1 day" +%u) - 1))]}"
}
sed -e "s|@D0@|$(day 0)|g; s|@D1@|$(day 1)|g; s|@D2@|$(day 2)|g" \
    -e "s|@D3@|$(day 3)|g; s|@D4@|$(day 4)|g; s|@D5@|$(day 5)|g" \
    "$root/examples/movieguide.txt.in" >"$work/mguide_beispiel.txt"
sed -e "s|@W0@|$(weekday 0)|; s|@T0@|$(day 0)|; s|@W1@|$(weekday 1)|; s|@T1@|$(day 1)|" \
    "$root/examples/tvgenial.txt.in" >"$work/tvgenial_beispiel.txt"

say "Starting the receiver emulator"
# It serves a pseudo-terminal; its first line names it.
coproc RECEIVER { exec "$build/tools/receiver/korvan-receiver" --save "$work/receiver-memory.bin" --end-on-eof; }
read -r device <&"${RECEIVER[0]}"
echo "   receiver emulator on $device"

say "Converting both guides and uploading the image to the emulator (korvan's own output follows)"
status=0
(cd "$work" && KORVAN_COM1="$device" "$build/korvan" mguide_beispiel.txt tvgenial_beispiel.txt COM1) || status=$?
echo
exec {RECEIVER[1]}>&-
wait "$RECEIVER_PID" || true
[ "$status" -eq 0 ] || verdict_failed "korvan ended with exit status $status"

say "Listing the image with korvan-inspect"
"$build/tools/inspect/korvan-inspect" "$work/filminfo.bin" || verdict_failed "korvan-inspect finds a fault in the image"
echo

say "Writing the guide page with korvan-inspect --html"
"$build/tools/inspect/korvan-inspect" --html "$work/guide.html" "$work/filminfo.bin" >/dev/null ||
  verdict_failed "korvan-inspect could not write the guide page"
echo "   open it in a browser: $work/guide.html"
echo

size=$(stat -c %s "$work/filminfo.bin")
cmp -s "$work/filminfo.bin" <(head -c "$size" "$work/receiver-memory.bin") ||
  verdict_failed "the receiver's memory differs from filminfo.bin"
echo "Example passed: filminfo.bin ($size bytes) is sound and the receiver emulator holds it exactly."
