#!/usr/bin/env bash
# Runs every fuzzer in a folder for a few seconds each; any crash fails the run.
set -euo pipefail
dir=${1:-build/fuzz/fuzz}
seconds=${2:-5}
[ -d "$dir" ] || { echo "no fuzzers in $dir"; exit 0; }
for f in "$dir"/*; do
  [ -x "$f" ] && [ -f "$f" ] || continue
  name=$(basename "$f")
  corpus=$(mktemp -d)
  seeds="fuzz/corpus/$name"
  echo "fuzzing $name for ${seconds}s"
  if [ -d "$seeds" ]; then
    "$f" -max_total_time="$seconds" -rss_limit_mb=4096 "$corpus" "$seeds" >"$corpus.log" 2>&1 || { tail -50 "$corpus.log"; exit 1; }
  else
    "$f" -max_total_time="$seconds" -rss_limit_mb=4096 "$corpus" >"$corpus.log" 2>&1 || { tail -50 "$corpus.log"; exit 1; }
  fi
  rm -rf "$corpus" "$corpus.log"
done
