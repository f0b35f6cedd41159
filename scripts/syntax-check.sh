#!/usr/bin/env bash
# Checks that every file of a configured build tree compiles on its own: each compile command of
# the tree's compile_commands.json runs with -fsyntax-only in place of its output, in parallel.
# Meant for a tree without precompiled headers, where a missing include shows:
#   cmake -S . -B build/gcc -G Ninja -DPIXLOR_TESTS=ON -DPIXLOR_BENCH=ON -DPIXLOR_FUZZ=OFF -DPIXLOR_PCH=OFF
#   bash scripts/syntax-check.sh build/gcc
# What the compile commands read from the build tree (moc output, resources) is made first.
# Prints the compiler's messages of every failing file and fails when any does.
# Usage: syntax-check.sh <build folder> [jobs]
set -euo pipefail
build=${1:?usage: syntax-check.sh <build folder> [jobs]}
jobs=${2:-$(nproc)}
build=$(cd "$build" && pwd)
db="$build/compile_commands.json"
if [ ! -f "$db" ]; then
  echo "syntax-check: no $db (configure the tree first)" >&2
  exit 2
fi

# What the compile commands read from the build tree: moc's and uic's output and the compiled-in
# resources. Their commands run straight from the build file, without what a real build makes
# first (the libraries the targets link), so nothing is compiled for real here.
mapfile -t generate < <(sed -n 's/^  COMMAND = \(.*\(cmake_autogen\|libexec\/rcc\|libexec\/uic\) .*\)$/\1/p' "$build/build.ninja")
for command in "${generate[@]}"; do
  if ! bash -c "$command" >>"$build/syntax-check-prepare.log" 2>&1; then
    cat "$build/syntax-check-prepare.log" >&2
    echo "syntax-check: the generated sources could not be made" >&2
    exit 1
  fi
done

# CMake writes one key per line; a command is a shell command line in a JSON string, so only
# \" and \\ need undoing. Each command loses its "-o <object>" and gains -fsyntax-only.
commands=$(mktemp)
failures=$(mktemp -d)
trap 'rm -rf "$commands" "$failures"' EXIT
sed -n 's/^  "command": "\(.*\)",\{0,1\}$/\1/p' "$db" |
  sed -e 's/\\"/"/g' -e 's/\\\\/\\/g' -e 's/ -o [^ ]* / -fsyntax-only /' |
  tr '\n' '\0' >"$commands"
total=$(tr -cd '\0' <"$commands" | wc -c)

check_one() {
  local out
  if ! out=$(cd "$1" && bash -c "$3" 2>&1); then
    printf '%s\n%s\n\n' "$3" "$out" >"$2/$(printf '%s' "$3" | md5sum | cut -c1-16)"
  fi
}
export -f check_one
xargs -0 -n 1 -P "$jobs" bash -c 'check_one "$@"' _ "$build" "$failures" <"$commands"

failed=$(find "$failures" -type f | wc -l)
if [ "$failed" -gt 0 ]; then
  cat "$failures"/*
  echo "syntax-check: $failed of $total files do not compile on their own" >&2
  exit 1
fi
echo "syntax-check: $total files compile on their own"
