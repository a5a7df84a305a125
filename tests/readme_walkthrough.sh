#!/usr/bin/env bash
# Runs the README's walk-through as a new user would: the commands of its
# first sh block below the heading "Walk-through", as they stand, in an empty
# folder, with the built programs first on PATH. Passes when every command
# succeeds, the conversion found the programme, the inspector lists it, the
# upload was verified and the emulator holds the image.
#
# readme_walkthrough.sh README.md KORVAN KORVAN-INSPECT KORVAN-RECEIVER
set -euo pipefail

readme=$1
shift
path=""
for program in "$@"; do path="$path$(cd "$(dirname "$program")" && pwd):"; done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
awk '/^### Walk-through/ { below = 1 }
     below && !inside && /^```sh$/ { inside = 1; next }
     inside && /^```$/ { exit }
     inside { print }' "$readme" >"$work/walkthrough.sh"
[ -s "$work/walkthrough.sh" ] || { echo "no walk-through in $readme"; exit 1; }

fail() {
  echo "--- standard output"; cat "$work/out.txt"
  echo "--- standard error"; cat "$work/err.txt"
  echo "walk-through: $1"
  exit 1
}
# A time zone of the listing's offset in December, as a German user has.
(cd "$work" && PATH="$path$PATH" TZ=Europe/Berlin bash -e -o pipefail walkthrough.sh >out.txt 2>err.txt) ||
  fail "a command failed"
export LC_ALL=C
grep -q "1 Startzeiten: 1 Filme + 0 Wiederholungen" "$work/out.txt" || fail "no summary of one programme"
grep -q "Der Nachtzug" "$work/out.txt" || fail "the inspector does not list the programme"
grep -q "Der Receiver h" "$work/out.txt" || fail "the emulator does not hold the image"
grep -qa $'^Upload gepr\xfcft: ' "$work/err.txt" || fail "no verdict of a verified upload"
echo "walk-through passed"
