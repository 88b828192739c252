#!/usr/bin/env bash
# Installs what is missing, builds, and runs the whole test suite with CTest;
# then runs it again built with AddressSanitizer and UndefinedBehaviorSanitizer
# (and the standard library's index checks),
# and once more built with clang.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh

jobs=$(nproc 2>/dev/null || echo 4)

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELVANE_WARNINGS_AS_ERRORS=ON >/dev/null
cmake --build build -j "$jobs"
# Many test programs run at once, each with a full OpenMP team: idle threads
# yield instead of spinning so they do not starve one another.
export OMP_WAIT_POLICY=PASSIVE
ctest --test-dir build --output-on-failure -j "$jobs"

echo "== Sanitizer pass: AddressSanitizer + UndefinedBehaviorSanitizer + standard-library assertions =="
cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DKELVANE_SANITIZE=ON -DKELVANE_BUILD_BENCH=OFF -DKELVANE_WARNINGS_AS_ERRORS=ON >/dev/null
cmake --build build-sanitize -j "$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-sanitize --output-on-failure -j "$jobs"

echo "== Clang pass: the same suite built with clang++ =="
cmake -S . -B build-clang -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DKELVANE_WARNINGS_AS_ERRORS=ON >/dev/null
cmake --build build-clang -j "$jobs"
ctest --test-dir build-clang --output-on-failure -j "$jobs"
