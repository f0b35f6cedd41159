#!/usr/bin/env bash
# Runs every fuzzer in a folder for a few seconds each, as many at once as there are cores;
# any crash fails the run and shows the end of that fuzzer's log.
set -euo pipefail
dir=${1:-build/fuzz/fuzz}
seconds=${2:-5}
parallel=${3:-$(nproc)}
[ -d "$dir" ] || { echo "no fuzzers in $dir"; exit 0; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

run_one() {
  local f=$1 name corpus seeds
  name=$(basename "$f")
  corpus="$work/$name"
  mkdir -p "$corpus"
  seeds="fuzz/corpus/$name"
  echo "fuzzing $name for ${seconds}s"
  if [ -d "$seeds" ]; then
    "$f" -max_total_time="$seconds" -rss_limit_mb=4096 "$corpus" "$seeds" >"$corpus.log" 2>&1
  else
    "$f" -max_total_time="$seconds" -rss_limit_mb=4096 "$corpus" >"$corpus.log" 2>&1
  fi
}

declare -A names=()
failed=0
reap() {
  local pid
  wait -n -p pid || { echo "FAILED: ${names[$pid]}"; tail -50 "$work/${names[$pid]}.log"; failed=1; }
  unset "names[$pid]"
}
for f in "$dir"/*; do
  [ -x "$f" ] && [ -f "$f" ] || continue
  while [ ${#names[@]} -ge "$parallel" ]; do reap; done
  run_one "$f" &
  names[$!]=$(basename "$f")
done
while [ ${#names[@]} -gt 0 ]; do reap; done
exit $failed
