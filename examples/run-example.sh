#!/usr/bin/env bash
# Builds korvan, converts the bundled example guides (their air times are set
# to today and the following days) and uploads the image into the bundled
# receiver emulator, then checks that the receiver holds the image exactly.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build="${BUILD_DIR:-$root/build}"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target korvan korvan-receiver korvan-inspect -j "$(nproc)" >/dev/null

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

# The receiver emulator serves a pseudo-terminal; its first line names it.
coproc RECEIVER { exec "$build/tools/receiver/korvan-receiver" --save "$work/receiver-memory.bin" --end-on-eof; }
read -r device <&"${RECEIVER[0]}"
echo "Receiver emulator on $device"

status=0
(cd "$work" && KORVAN_COM1="$device" "$build/korvan" mguide_beispiel.txt tvgenial_beispiel.txt COM1) || status=$?
echo
exec {RECEIVER[1]}>&-
wait "$RECEIVER_PID" || true

if [ "$status" -eq 0 ] && cmp -s "$work/filminfo.bin" <(head -c "$(stat -c %s "$work/filminfo.bin")" "$work/receiver-memory.bin"); then
  echo "Receiver memory holds filminfo.bin exactly ($(stat -c %s "$work/filminfo.bin") bytes)."
else
  echo "Upload failed (exit status $status)." >&2
  exit 1
fi
echo
"$build/tools/inspect/korvan-inspect" "$work/filminfo.bin" || true
