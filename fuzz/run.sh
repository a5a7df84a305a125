#!/usr/bin/env bash
# Fuzzes one target for a while: fuzz/run.sh TARGET SECONDS [BUILD_DIR]
# (TARGET: conversion, conversion_differential, sender_file, inspect,
# upload, xmltv, stream, channel_map). Needs a build made with clang and -DKORVAN_FUZZ=ON (default
# folder build-fuzz). New inputs go to a work folder beside the build; the
# seeds in fuzz/corpus/TARGET are read, never written. An input that breaks
# a property is left as crash-*/timeout-* in the current folder: add it to
# fuzz/corpus/TARGET as a regression once it is mended.
set -euo pipefail
[ $# -ge 2 ] || { sed -n '2,8p' "$0" | sed 's/^# \{0,1\}//'; exit 2; }
target=$1
seconds=$2
here=$(cd "$(dirname "$0")" && pwd)
build=${3:-$here/../build-fuzz}
fuzzer=$build/fuzz/korvan-fuzz-$target
[ -x "$fuzzer" ] || { echo "no $fuzzer: build with -DCMAKE_CXX_COMPILER=clang++ -DKORVAN_FUZZ=ON" >&2; exit 2; }
work=$build/fuzz/work-$target
mkdir -p "$work"
# One input may take at most 10 s (a full guide converts in well under
# one); 2 GB of memory at most.
exec "$fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
  -print_final_stats=1 "$work" "$here/corpus/$target"
