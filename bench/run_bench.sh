#!/usr/bin/env bash
# Whole-process figures of the korvan conversion on generated guides:
# throughput, scaling from one eighth of a capacity-filling guide to all of
# it, cost against a plain line-by-line read of the same file and against
# `wc -l` on it (wall and processor time, user + system, in pairs), peak
# resident memory, the conversion of XMLTV listings against expat's own
# checker `xmlwf` on the same file with the peak memory of a 100 MB listing,
# a 256 MB DVB transport stream against `cat` on it with its peak memory,
# the peak memory of the largest inputs (a guide through a pipe, a listing
# nested without end), and (when korvan-receiver is built) the upload's cost
# against the protocol's own pauses and line time. The targets are judged on
# processor time, which other load on the machine disturbs less than wall
# time, except the stream's, which is read on a second thread and judged on
# wall time; the processor model is printed so that figures can be compared.
#
# usage: run_bench.sh BUILD_DIR [--runs N] [--check] [--upload-kb N] [--keep DIR]
#   --runs N       timed runs per figure, the median is reported (default 5)
#   --check        only verify that korvan converts generated guides as the
#                  generator predicts (events, repeats, index and title sizes)
#   --upload-kb N  size of the uploaded image in KiB, about (default 300)
#   --keep DIR     keep guides, images and console output in DIR
#
# Needs bash, coreutils, awk, for peak memory GNU time (/usr/bin/time, Debian
# package "time"), and for the XMLTV figures xmlwf (Debian package "expat").
# The XMLTV listings are kept in BUILD_DIR/bench-data for the next run. Exit status 1 when a conversion differs from the
# prediction or a tool fails; missed targets are reported, not failed.
set -euo pipefail
export LC_ALL=C

usage() { awk '/^# usage:/ { on = 1 } on && !/^#/ { exit } on' "$0" | sed 's/^# \{0,1\}//'; exit 2; }

[[ $# -ge 1 ]] || usage
BUILD=$(cd "$1" && pwd)
shift
RUNS=5
CHECK_ONLY=0
UPLOAD_KB=300
KEEP=
while [[ $# -gt 0 ]]; do
  case "$1" in
    --runs) RUNS=$2; shift 2 ;;
    --check) CHECK_ONLY=1; shift ;;
    --upload-kb) UPLOAD_KB=$2; shift 2 ;;
    --keep) KEEP=$2; shift 2 ;;
    *) usage ;;
  esac
done

find_tool() {
  local candidate
  for candidate in "$@"; do
    if [[ -x "$BUILD/$candidate" && -f "$BUILD/$candidate" ]]; then
      echo "$BUILD/$candidate"
      return
    fi
  done
}
KORVAN=$(find_tool korvan)
GEN=$(find_tool bench/korvan-guide-gen korvan-guide-gen)
PLAIN=$(find_tool bench/korvan-plain-read korvan-plain-read)
CPU_TIME=$(find_tool bench/korvan-cpu-time korvan-cpu-time)
RECEIVER=$(find_tool tools/receiver/korvan-receiver korvan-receiver)
INSPECT=$(find_tool tools/inspect/korvan-inspect korvan-inspect)
for tool in KORVAN GEN PLAIN CPU_TIME; do
  if [[ -z "${!tool}" ]]; then
    echo "run_bench: no $tool executable in $BUILD (build korvan, korvan-guide-gen, korvan-plain-read, korvan-cpu-time)" >&2
    exit 1
  fi
done

if [[ -n "$KEEP" ]]; then
  mkdir -p "$KEEP"
  WORK=$(cd "$KEEP" && pwd)
else
  WORK=$(mktemp -d "${TMPDIR:-/tmp}/korvan-bench.XXXXXX")
  trap 'rm -rf "$WORK"' EXIT
fi
# korvan writes filminfo.bin into its current folder.
RUN="$WORK/run"
mkdir -p "$RUN"
cd "$RUN"

# A fixed date: the guides' air times start on it and korvan takes it as today.
TODAY=2003-10-13
export KORVAN_TODAY=$TODAY
SEED=1
STATUS=0

stat_of() { sed -n "s/^$2=//p" "$WORK/$1.stats"; }

generate() {
  local name=$1
  shift
  "$GEN" --start "$TODAY" --seed "$SEED" -o "$WORK/$name.txt" "$@" > "$WORK/$name.stats"
}

# Converts a guide once and compares korvan's summary with the prediction.
verify() {
  local name=$1
  rm -f filminfo.bin
  "$KORVAN" "$WORK/$name.txt" COM0 > "$WORK/$name.console"
  local summary
  summary=$(tr '\r' '\n' < "$WORK/$name.console" | awk '
    / Startzeiten: / { events = $1; repeats = $6 }
    / Bytes$/ { split($1, sizes, /[+=]/); index_size = sizes[1]; titles = sizes[2] }
    END { print events + 0, repeats + 0, index_size + 0, titles + 0 }')
  local expected
  expected="$(stat_of "$name" events) $(stat_of "$name" repeats) $(stat_of "$name" index_size) $(stat_of "$name" title_bytes)"
  if [[ "$summary" != "$expected" || ! -s filminfo.bin ]]; then
    echo "MISMATCH $name: korvan (events repeats index titles) = $summary, generator predicts $expected" >&2
    STATUS=1
  elif [[ -n "$INSPECT" ]] && ! "$INSPECT" --check --strict filminfo.bin >"$WORK/$name.inspect"; then
    echo "UNSOUND $name: $(cat "$WORK/$name.inspect")" >&2
    STATUS=1
  else
    printf '  %-10s %9s bytes  %6s events  %6s repeats  index %6s + titles %6s bytes: as predicted\n' \
      "$name" "$(stat_of "$name" bytes)" $summary
  fi
}

echo "Generating guides (seed $SEED, air times from $TODAY) ..."
generate mg-full --format movieguide --fill
generate mg-eighth --format movieguide --programmes $(( $(stat_of mg-full programmes) / 8 ))
generate tv-full --format tvgenial --days 45 --fill
generate tv-eighth --format tvgenial --days 45 --programmes $(( $(stat_of tv-full programmes) / 8 ))
for full in mg-full tv-full; do
  if [[ "$(stat_of $full refused_programme)" == 0 ]]; then
    echo "run_bench: $full does not reach the capacity" >&2
    exit 1
  fi
done

echo "Checking the conversions against the generator's prediction ..."
GUIDES="mg-eighth mg-full tv-eighth tv-full"
for name in $GUIDES; do verify "$name"; done
if [[ $CHECK_ONLY == 1 ]]; then
  # A guide that goes on past the capacity converts like the filled one.
  generate mg-beyond --format movieguide --fill --beyond 2000
  verify mg-beyond
  exit $STATUS
fi
[[ $STATUS == 0 ]] || exit $STATUS

# Median wall time and median processor time (user + system) in seconds of
# a command, its output going to a file and its standard error to another,
# so that only `time`'s own line is read. The shell's own `time` measures
# the command alone, with no extra process.
median_times() {
  local output=$1
  shift
  local i t
  : > "$WORK/times"
  TIMEFORMAT='%3R %3U %3S'
  for (( i = 0; i < RUNS; ++i )); do
    t=$( { time "$@" > "$output" 2> "$WORK/stderr"; } 2>&1 )
    echo "$t" >> "$WORK/times"
    # One run is enough for a figure that takes long.
    if awk -v t="${t%% *}" 'BEGIN { exit !(t > 20) }'; then break; fi
  done
  awk '
    function median(v, n,   i, j, x) {
      for (i = 2; i <= n; ++i) { x = v[i]; for (j = i - 1; j >= 1 && v[j] > x; --j) v[j + 1] = v[j]; v[j + 1] = x }
      return (n % 2) ? v[(n + 1) / 2] : (v[n / 2] + v[n / 2 + 1]) / 2
    }
    { wall[NR] = $1; cpu[NR] = $2 + $3 }
    END { print median(wall, NR), median(cpu, NR) }' "$WORK/times"
}

# Medians over pairs of runs, korvan on a guide and another command (`wc -l`
# or `cat` on the same file, its output thrown away), one right after the
# other so that both see the same load on the machine: wall time and
# processor time (user + system, as the system charged the process) of each
# in microseconds, and the median of the ratios of the two, each measured by
# korvan-cpu-time around the process.
paired_with() {
  local file=$1 i
  shift
  : > "$WORK/pair-korvan"
  : > "$WORK/pair-other"
  for (( i = 0; i < PAIRED_RUNS; ++i )); do
    "$CPU_TIME" "$WORK/pair-korvan" "$KORVAN" "$file" COM0 > "$WORK/paired.console" 2> "$WORK/paired.errors" || true
    "$CPU_TIME" "$WORK/pair-other" "$@" > /dev/null
  done
  paste -d ' ' "$WORK/pair-korvan" "$WORK/pair-other" | awk '
    function median(v, n,   i, j, x) {
      for (i = 2; i <= n; ++i) { x = v[i]; for (j = i - 1; j >= 1 && v[j] > x; --j) v[j + 1] = v[j]; v[j + 1] = x }
      return (n % 2) ? v[(n + 1) / 2] : (v[n / 2] + v[n / 2 + 1]) / 2
    }
    {
      k[NR] = $1; w[NR] = $4; r[NR] = ($4 > 0) ? $1 / $4 : 999
      kc[NR] = $2 + $3; wc[NR] = $5 + $6; rc[NR] = ($5 + $6 > 0) ? ($2 + $3) / ($5 + $6) : 999
    }
    END {
      printf "%.0f %.0f %.2f %.0f %.0f %.2f\n", median(k, NR), median(w, NR), median(r, NR),
        median(kc, NR), median(wc, NR), median(rc, NR)
    }'
}

peak_kib() {
  if [[ -x /usr/bin/time ]]; then
    # A refused input (exit status 1) is measured as well.
    /usr/bin/time -f %M -o "$WORK/rss" "$@" > /dev/null 2>&1 || true
    tail -n 1 "$WORK/rss"
  else
    echo "n/a"
  fi
}

# The processor and the load on the machine, to compare figures by.
cpu_model() {
  local model
  model=$(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo 2> /dev/null | head -n 1)
  [[ -n "$model" ]] || model=$(sysctl -n machdep.cpu.brand_string 2> /dev/null || true)
  echo "${model:-$(uname -m)}"
}
echo
printf 'Machine: %s, %s processors' "$(cpu_model)" "$(getconf _NPROCESSORS_ONLN 2> /dev/null || echo '?')"
if [[ -r /proc/loadavg ]]; then printf ', load average %s' "$(cut -d ' ' -f 1-3 /proc/loadavg)"; fi
echo
echo "Timing ($RUNS runs each, median; korvan console output to a file) ..."
declare -A CONVERT CONVERT_CPU READ READ_CPU PEAK PAIR_KORVAN PAIR_WC PAIR_RATIO PAIR_KORVAN_CPU PAIR_WC_CPU PAIR_RATIO_CPU
# The paired runs are short; more of them steady the median.
PAIRED_RUNS=$(( RUNS * 4 > 11 ? RUNS * 4 + 1 : 11 ))
for name in $GUIDES; do
  "$PLAIN" "$WORK/$name.txt" > /dev/null  # warm the page cache
  read -r CONVERT[$name] CONVERT_CPU[$name] < <(median_times "$WORK/$name.console" "$KORVAN" "$WORK/$name.txt" COM0)
  read -r READ[$name] READ_CPU[$name] < <(median_times "$WORK/$name.read" "$PLAIN" "$WORK/$name.txt")
  PEAK[$name]=$(peak_kib "$KORVAN" "$WORK/$name.txt" COM0)
  read -r PAIR_KORVAN[$name] PAIR_WC[$name] PAIR_RATIO[$name] PAIR_KORVAN_CPU[$name] PAIR_WC_CPU[$name] \
    PAIR_RATIO_CPU[$name] < <(paired_with "$WORK/$name.txt" wc -l "$WORK/$name.txt")
done

echo
echo "Wall time (cpu = user + system time, less disturbed by other load):"
printf '%-10s %6s %6s %8s %6s %8s %7s %7s %7s %8s\n' guide MB events "korvan s" MB/s "read s" "x read" "cpu s" "x read" "peak MiB"
for name in $GUIDES; do
  awk -v name="$name" -v bytes="$(stat_of "$name" bytes)" -v events="$(stat_of "$name" events)" \
      -v t="${CONVERT[$name]}" -v r="${READ[$name]}" -v tc="${CONVERT_CPU[$name]}" \
      -v rc="${READ_CPU[$name]}" -v peak="${PEAK[$name]}" 'BEGIN {
    printf "%-10s %6.2f %6d %8.3f %6.1f %8.3f %7.2f %7.3f %7.2f %8s\n", name, bytes / 1e6, events, t,
      (t > 0 ? bytes / 1e6 / t : 0), r, (r > 0 ? t / r : 0), tc, (rc > 0 ? tc / rc : 0),
      (peak == "n/a" ? "n/a" : sprintf("%.1f", peak / 1024)) }'
done

echo
echo "Against \`wc -l\` on the same file ($PAIRED_RUNS runs in pairs, medians in ms, median of the ratios;"
echo "cpu = user + system time of each process):"
printf '%-10s %9s %9s %9s %11s %11s %9s\n' guide korvan "wc -l" "x wc -l" "korvan cpu" "wc -l cpu" "x wc -l"
for name in $GUIDES; do
  awk -v name="$name" -v k="${PAIR_KORVAN[$name]}" -v w="${PAIR_WC[$name]}" -v r="${PAIR_RATIO[$name]}" \
      -v kc="${PAIR_KORVAN_CPU[$name]}" -v wc="${PAIR_WC_CPU[$name]}" -v rc="${PAIR_RATIO_CPU[$name]}" \
    'BEGIN { printf "%-10s %9.2f %9.2f %9.2f %11.2f %11.2f %9.2f\n", name, k / 1000, w / 1000, r, kc / 1000, wc / 1000, rc }'
done

echo
echo "Targets:"
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", (b > 0) ? a / b : 999 }'; }
verdict() { awk -v v="$1" -v limit="$2" 'BEGIN { print (v <= limit) ? "met" : "MISSED" }'; }
for format in mg tv; do
  scaling=$(ratio "${CONVERT[$format-full]}" "${CONVERT[$format-eighth]}")
  sizes=$(ratio "$(stat_of $format-full bytes)" "$(stat_of $format-eighth bytes)")
  events=$(ratio "$(stat_of $format-full events)" "$(stat_of $format-eighth events)")
  echo "  $format scaling: time(full) / time(eighth) = $scaling (bytes x$sizes, events x$events; target <= 10): $(verdict "$scaling" 10)"
  floor=$(ratio "${CONVERT[$format-full]}" "${READ[$format-full]}")
  echo "  $format full guide / plain read = $floor (target <= 3): $(verdict "$floor" 3)"
  echo "  $format full guide / wc -l, cpu = ${PAIR_RATIO_CPU[$format-full]} (target <= 4): $(verdict "${PAIR_RATIO_CPU[$format-full]}" 4)"
  echo "  $format eighth guide / wc -l, cpu = ${PAIR_RATIO_CPU[$format-eighth]} (target <= 2): $(verdict "${PAIR_RATIO_CPU[$format-eighth]}" 2)"
done
if [[ "${PEAK[mg-full]}" == n/a ]]; then
  echo "  peak resident memory: not measured (/usr/bin/time is missing: Debian package \"time\")"
else
  MAX_PEAK=$(printf '%s\n' "${PEAK[@]}" | sort -n | tail -n 1)
  echo "  peak resident memory: $(awk -v p="$MAX_PEAK" 'BEGIN { printf "%.1f", p / 1024 }') MiB (target <= 16): $(verdict "$MAX_PEAK" 16384)"
fi

# --- XMLTV listings ------------------------------------------------------------
# A grabber's listing of 60 channels over 14 days with descriptions, and one
# of about 100 MB (68 days). korvan converts them in a folder of their own,
# so the capacity-filling image above stays for the upload.
echo
XMLTV_DATA="$BUILD/bench-data"
XMLTV_RUN="$WORK/xmltv-run"
mkdir -p "$XMLTV_DATA" "$XMLTV_RUN"
# korvan reports on standard error what a listing held that it left out;
# median_times reads its figures from there.
korvan_quiet() { "$KORVAN" "$@" 2> /dev/null; }
xmltv_listing() {
  local name=$1 days=$2 file="$XMLTV_DATA/$1.xml"
  if [[ ! -s "$file" || ! -s "$file.stats" || "$GEN" -nt "$file" ]]; then
    "$GEN" --format xmltv --start "$TODAY" --seed "$SEED" --days "$days" --channels 60 -o "$file" > "$file.stats"
  fi
}
echo "XMLTV listings (in $XMLTV_DATA; $RUNS runs each, median) ..."
xmltv_listing xmltv-14d 14
xmltv_listing xmltv-100mb 68
XMLWF=$(command -v xmlwf || true)
declare -A XML_CONVERT XML_CONVERT_CPU XML_CHECK XML_CHECK_CPU XML_PEAK
cd "$XMLTV_RUN"
for name in xmltv-14d xmltv-100mb; do
  file="$XMLTV_DATA/$name.xml"
  cat "$file" > /dev/null  # warm the page cache
  rm -f filminfo.bin
  if ! "$KORVAN" "$file" COM0 > "$WORK/$name.console" 2>&1 || [[ ! -s filminfo.bin ]]; then
    echo "run_bench: korvan made no image of $name; its figures are left out" >&2
    STATUS=1
    XML_CONVERT[$name]=0 XML_CONVERT_CPU[$name]=0 XML_CHECK[$name]=n/a XML_CHECK_CPU[$name]=n/a XML_PEAK[$name]=n/a
    continue
  fi
  read -r XML_CONVERT[$name] XML_CONVERT_CPU[$name] < <(median_times "$WORK/$name.console" korvan_quiet "$file" COM0)
  XML_CHECK[$name]=n/a
  XML_CHECK_CPU[$name]=n/a
  if [[ -n "$XMLWF" ]]; then
    read -r XML_CHECK[$name] XML_CHECK_CPU[$name] < <(median_times "$WORK/$name.xmlwf" "$XMLWF" "$file")
  fi
  XML_PEAK[$name]=$(peak_kib "$KORVAN" "$file" COM0)
done
cd "$RUN"
printf '%-12s %7s %10s %8s %8s %8s %8s %8s %9s\n' listing MB programmes "korvan s" "xmlwf s" "x xmlwf" "cpu s" "x xmlwf" "peak MiB"
for name in xmltv-14d xmltv-100mb; do
  stats="$XMLTV_DATA/$name.xml.stats"
  awk -v name="$name" -v bytes="$(sed -n 's/^bytes=//p' "$stats")" -v n="$(sed -n 's/^programmes=//p' "$stats")" \
      -v t="${XML_CONVERT[$name]}" -v x="${XML_CHECK[$name]}" -v tc="${XML_CONVERT_CPU[$name]}" \
      -v xc="${XML_CHECK_CPU[$name]}" -v peak="${XML_PEAK[$name]}" 'BEGIN {
    printf "%-12s %7.1f %10d %8.3f %8s %8s %8.3f %8s %9s\n", name, bytes / 1e6, n, t, x,
      (x == "n/a" || x <= 0) ? "n/a" : sprintf("%.2f", t / x), tc,
      (xc == "n/a" || xc <= 0) ? "n/a" : sprintf("%.2f", tc / xc),
      (peak == "n/a" ? "n/a" : sprintf("%.1f", peak / 1024)) }'
done
echo "Targets:"
for name in xmltv-14d xmltv-100mb; do
  if [[ -z "$XMLWF" ]]; then
    echo "  $name / xmlwf: not measured (xmlwf is missing: Debian package \"expat\")"
  else
    xml_ratio=$(ratio "${XML_CONVERT_CPU[$name]}" "${XML_CHECK_CPU[$name]}")
    echo "  $name conversion / xmlwf, cpu = $xml_ratio (target <= 1.5): $(verdict "$xml_ratio" 1.5)"
  fi
done
if [[ "${XML_PEAK[xmltv-100mb]}" == n/a ]]; then
  echo "  peak resident memory on the 100 MB listing: not measured (/usr/bin/time is missing)"
else
  echo "  peak resident memory on the 100 MB listing: $(awk -v p="${XML_PEAK[xmltv-100mb]}" 'BEGIN { printf "%.1f", p / 1024 }') MiB (target <= 32): $(verdict "${XML_PEAK[xmltv-100mb]}" 32768)"
fi

# --- DVB transport streams ---------------------------------------------------
# A recording of 256 MB, mostly video packets, with the event information of
# 60 services over 7 days sent twice. Reading it must cost about what
# reading the file costs (`cat` with the page cache warm), in bounded memory.
# The stream lives in the work folder and goes with it.
echo
echo "DVB transport stream ..."
TS_RUN="$WORK/ts-run"
mkdir -p "$TS_RUN"
TS_FILE="$WORK/stream-256mb.ts"
"$GEN" --format ts --start "$TODAY" --seed "$SEED" --days 7 --channels 60 --size 256M -o "$TS_FILE" > "$TS_FILE.stats"
cd "$TS_RUN"
cat "$TS_FILE" > /dev/null  # warm the page cache
rm -f filminfo.bin
"$KORVAN" "$TS_FILE" COM0 > "$WORK/ts.console" 2>&1 || true
TS_EVENTS=$(tr '\r' '\n' < "$WORK/ts.console" | awk '/ Startzeiten: / { print $1 }')
TS_EXPECTED=$(sed -n 's/^events=//p' "$TS_FILE.stats")
if [[ "$TS_EVENTS" != "$TS_EXPECTED" || ! -s filminfo.bin ]]; then
  echo "MISMATCH stream: korvan stored ${TS_EVENTS:-no} events, the stream holds $TS_EXPECTED" >&2
  STATUS=1
fi
# In pairs with `cat` on the same file into /dev/null, as for `wc -l`.
read -r TS_KORVAN TS_CAT TS_RATIO TS_KORVAN_CPU TS_CAT_CPU TS_RATIO_CPU \
  < <(paired_with "$TS_FILE" cat "$TS_FILE")
TS_PEAK=$(peak_kib "$KORVAN" "$TS_FILE" COM0)
cd "$RUN"
awk -v bytes="$(sed -n 's/^bytes=//p' "$TS_FILE.stats")" -v events="$TS_EXPECTED" -v runs="$PAIRED_RUNS" \
    -v k="$TS_KORVAN" -v c="$TS_CAT" -v kc="$TS_KORVAN_CPU" -v cc="$TS_CAT_CPU" 'BEGIN {
  printf "  %.1f MB, %d events (%d runs in pairs, medians): korvan %.1f ms (cpu %.1f ms), cat %.1f ms (cpu %.1f ms)\n",
    bytes / 1e6, events, runs, k / 1000, kc / 1000, c / 1000, cc / 1000 }'
echo "  conversion / cat, wall = $TS_RATIO (target <= 1.5): $(verdict "$TS_RATIO" 1.5)"
# The stream is read on a thread of its own beside the work on its events:
# its speed is a matter of wall time, the processor time of both threads is
# reported for what it costs.
echo "  conversion / cat, cpu = $TS_RATIO_CPU (both threads, for the record)"
if [[ "$TS_PEAK" == n/a ]]; then
  echo "  peak resident memory: not measured (/usr/bin/time is missing)"
else
  echo "  peak resident memory: $(awk -v p="$TS_PEAK" 'BEGIN { printf "%.1f", p / 1024 }') MiB (target <= 32): $(verdict "$TS_PEAK" 32768)"
fi
rm -f "$TS_FILE"

# --- memory of the largest inputs --------------------------------------------
# A guide that comes through a pipe cannot be read twice: what waits for the
# decision between UTF-8 and Windows-1252 is held, beyond a few MiB in a
# file beside the image, so a pipe costs no more memory than the same file.
# The full Movieguide guide in UTF-8 through a pipe is held whole until its
# end; 300 MB of ASCII through a pipe is never held. A listing whose
# elements nest without end is refused at 64 levels, before expat's stack of
# open elements grows.
echo
echo "Memory of the largest inputs (peak resident memory) ..."
MEMORY_RUN="$WORK/memory-run"
mkdir -p "$MEMORY_RUN"
cd "$MEMORY_RUN"
iconv -f WINDOWS-1252 -t UTF-8 "$WORK/mg-full.txt" > mg-full-utf8.txt
# (yes ends by SIGPIPE, which pipefail would count as a failure.)
{ yes 'Eine Zeile Beschreibung, nur ASCII, ohne Ende.' || true; } | head -c 300000000 > ascii-300mb.txt
{ printf '<?xml version="1.0"?>\n<tv>\n'; { yes '<programme>' || true; } | head -n 20000000 | tr -d '\n'; } |
  gzip -1 > deep.xml.gz
declare -A MEMORY_PEAK
MEMORY_PEAK[utf8-file]=$(peak_kib "$KORVAN" mg-full-utf8.txt COM0)
MEMORY_PEAK[utf8-pipe]=$(peak_kib "$KORVAN" <(cat mg-full-utf8.txt) COM0)
MEMORY_PEAK[ascii-file]=$(peak_kib "$KORVAN" ascii-300mb.txt COM0)
MEMORY_PEAK[ascii-pipe]=$(peak_kib "$KORVAN" <(cat ascii-300mb.txt) COM0)
MEMORY_PEAK[deep-listing]=$(peak_kib "$KORVAN" deep.xml.gz COM0)
if compgen -G 'filminfo.bin.*.tmp' > /dev/null; then
  echo "run_bench: a temporary file of held guide bytes was left behind" >&2
  STATUS=1
fi
rm -f mg-full-utf8.txt ascii-300mb.txt deep.xml.gz
cd "$RUN"
printf '%-14s %10s\n' input "peak MiB"
for name in utf8-file utf8-pipe ascii-file ascii-pipe deep-listing; do
  awk -v name="$name" -v peak="${MEMORY_PEAK[$name]}" 'BEGIN {
    printf "%-14s %10s\n", name, (peak == "n/a" ? "n/a" : sprintf("%.1f", peak / 1024)) }'
done
if [[ "${MEMORY_PEAK[utf8-pipe]}" != n/a ]]; then
  echo "Targets:"
  echo "  UTF-8 guide through a pipe: $(awk -v p="${MEMORY_PEAK[utf8-pipe]}" 'BEGIN { printf "%.1f", p / 1024 }') MiB" \
    "(target <= the file's $(awk -v p="${MEMORY_PEAK[utf8-file]}" 'BEGIN { printf "%.1f", p / 1024 }') MiB + 8):" \
    "$(verdict "${MEMORY_PEAK[utf8-pipe]}" $(( MEMORY_PEAK[utf8-file] + 8192 )))"
  echo "  300 MB of ASCII through a pipe: $(awk -v p="${MEMORY_PEAK[ascii-pipe]}" 'BEGIN { printf "%.1f", p / 1024 }') MiB" \
    "(target <= the file's $(awk -v p="${MEMORY_PEAK[ascii-file]}" 'BEGIN { printf "%.1f", p / 1024 }') MiB + 8):" \
    "$(verdict "${MEMORY_PEAK[ascii-pipe]}" $(( MEMORY_PEAK[ascii-file] + 8192 )))"
  echo "  listing nested without end (220 MB unpacked): $(awk -v p="${MEMORY_PEAK[deep-listing]}" 'BEGIN { printf "%.1f", p / 1024 }') MiB (target <= 16): $(verdict "${MEMORY_PEAK[deep-listing]}" 16384)"
fi

# --- upload -----------------------------------------------------------------
# An image of about --upload-kb KiB goes into korvan-receiver. The protocol's own cost of an upload of s bytes in
# k blocks (k writes, k + 1 read-backs, then the magic's write and read-back)
# at 115200 baud, 10 bit times a byte:
#   100 ms after opening, 3 ms after each command byte (19 per command,
#   4 ESC per write), the line time of every byte sent, and per read-back
#   6 ms polls until its n bytes have crossed the line (at least one).
# A pseudo-terminal has no line time: bytes pass at once, so there the
# upload costs the pauses plus what the host spends per byte, which on a
# real line hides behind each byte's 87 us.
echo
if [[ -z "$RECEIVER" ]]; then
  echo "Upload: korvan-receiver is not built; the upload figure is not measured."
  exit $STATUS
fi
# korvan uploads only valid images: the file is the whole image of a guide
# whose programme count is scaled from the full guide's to about that size.
UPLOAD_BYTES=$(( UPLOAD_KB * 1024 ))
"$KORVAN" "$WORK/mg-full.txt" COM0 > /dev/null
FULL_IMAGE_BYTES=$(wc -c < filminfo.bin)
generate upload --format movieguide \
  --programmes $(( $(stat_of mg-full programmes) * UPLOAD_BYTES / FULL_IMAGE_BYTES + 1 ))
"$KORVAN" "$WORK/upload.txt" COM0 > /dev/null
mv filminfo.bin "$WORK/upload.bin"
UPLOAD_BYTES=$(wc -c < "$WORK/upload.bin")
"$RECEIVER" --save "$WORK/received.bin" --timeout 900 > "$WORK/receiver.out" 2> "$WORK/receiver.err" &
RECEIVER_PID=$!
trap 'kill "$RECEIVER_PID" 2> /dev/null || true; [[ -n "$KEEP" ]] || rm -rf "$WORK"' EXIT
for (( i = 0; i < 100; ++i )); do
  [[ -s "$WORK/receiver.out" ]] && break
  sleep 0.05
done
DEVICE=$(head -n 1 "$WORK/receiver.out")
if [[ -z "$DEVICE" ]]; then
  echo "run_bench: korvan-receiver printed no device" >&2
  exit 1
fi
echo "Uploading $UPLOAD_BYTES bytes into korvan-receiver on $DEVICE ..."
TIMEFORMAT=%3R
# korvan's standard error (image size, verdict) goes to the console file,
# so that only `time`'s line is captured.
UPLOAD_TIME=$( { time KORVAN_COM1=$DEVICE "$KORVAN" "$WORK/upload.bin" COM1 > "$WORK/upload.console" 2>&1; } 2>&1 )
kill -TERM "$RECEIVER_PID"
wait "$RECEIVER_PID" || true
if ! cmp -s "$WORK/upload.bin" "$WORK/received.bin"; then
  echo "run_bench: the receiver's memory differs from the uploaded file" >&2
  STATUS=1
fi
if grep -q Fehler "$WORK/upload.console"; then
  echo "run_bench: the upload reported an error:" >&2
  tr '\r' '\n' < "$WORK/upload.console" >&2
  STATUS=1
fi
awk -v s="$UPLOAD_BYTES" -v measured="$UPLOAD_TIME" 'BEGIN {
  byte_time = 10 / 115200
  blocks = int((s + 8191) / 8192)
  command_bytes = blocks * (19 + 4) + (blocks + 1) * 19
  pauses = 0.100 + 0.003 * command_bytes
  polled = 0; polls = 0
  for (i = 0; i <= blocks; ++i) {
    n = (i == 0) ? (s < 8192 ? s : 8192) : ((i < blocks) ? 8192 : s - (blocks - 1) * 8192)
    p = int(n * byte_time / 0.006 + 0.999999); if (p < 1) p = 1
    polled += 0.006 * p; polls += 1
  }
  # Last, the magic: its write (4 data bytes) and its read-back.
  if (s > 0) {
    magic = (s < 4) ? s : 4
    command_bytes += 19 + 4 + 19
    pauses += 0.003 * (19 + 4 + 19)
    polled += 0.006; polls += 1
  }
  line = byte_time * (command_bytes + s + magic)
  ideal = pauses + line + polled
  floor = pauses + 0.006 * polls
  printf "  %d blocks, %d command bytes: pauses %.2f s + line time and read-back polls %.2f s = %.2f s at 115200 baud\n", blocks, command_bytes, pauses, line + polled, ideal
  printf "  measured on the pseudo-terminal: %.2f s = %.2f x the protocol at 115200 baud (target <= 1.10): %s\n", measured, measured / ideal, (measured <= 1.1 * ideal) ? "met" : "MISSED"
  printf "  against the pauses alone (%.2f s, no line time): %.2f x; host cost beyond them %.1f us per data byte (line time %.1f us)\n", floor, measured / floor, (measured - floor) / s * 1e6, byte_time * 1e6
}'
exit $STATUS
