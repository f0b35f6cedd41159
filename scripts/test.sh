#!/usr/bin/env bash
# Installs the packages, checks that GCC compiles every file on its own (without precompiled
# headers), builds everything under AddressSanitizer and UndefinedBehaviorSanitizer,
# runs every test (windows on the offscreen platform), then runs each fuzzer for a few seconds,
# and finally builds the benchmarks and the tests once more optimised (Release) and runs the
# tests there too: some faults show only with the optimiser's timing and layout.
# Clang builds everything: its sanitizers are the fuller ones, and with precompiled Qt headers it
# builds the tree in well under half GCC's time (the program's own build, scripts/run.sh, uses it
# too, so the tests check what runs).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
jobs=$(nproc)

clang=(-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++)

# Every file includes what it uses: GCC, without precompiled headers, checks each file's syntax
# on its own (what the compile commands read from the build tree is made first).
cmake -S . -B build/gcc -G Ninja -DPIXLOR_TESTS=ON -DPIXLOR_BENCH=ON -DPIXLOR_FUZZ=OFF -DPIXLOR_PCH=OFF \
  -DCMAKE_C_COMPILER=gcc -DCMAKE_CXX_COMPILER=g++
bash scripts/syntax-check.sh build/gcc "$jobs"

# Line tables are all the sanitizers' reports need, and they build faster than full debug data.
cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DPIXLOR_SANITIZE=ON -DPIXLOR_TESTS=ON "${clang[@]}" \
  -DCMAKE_CXX_FLAGS_DEBUG=-gline-tables-only -DCMAKE_C_FLAGS_DEBUG=-gline-tables-only
cmake --build build/test -j "$jobs"
(cd build/test && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$jobs")

cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPIXLOR_FUZZ=ON "${clang[@]}"
cmake --build build/fuzz -j "$jobs" --target fuzzers
bash scripts/run-fuzzers.sh build/fuzz/fuzz "${PIXLOR_FUZZ_SECONDS:-5}"

cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DPIXLOR_BENCH=ON -DPIXLOR_TESTS=ON "${clang[@]}"
cmake --build build/bench -j "$jobs"
(cd build/bench && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$jobs")
