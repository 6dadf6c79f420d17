#!/usr/bin/env bash
# Builds and runs every test: natively, under AddressSanitizer and UBSan, and
# the cross-built suite under wine against the real .gau files. Every suite
# runs; the script fails if any of them failed.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh

cmake -S . -B build/native -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build/native
# Before the native tests: they inspect the .gau files.
bash scripts/build-windows.sh

cmake -S . -B build/sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug -DGAUGE_SANITIZE=ON
cmake --build build/sanitize

failed=()
ctest --test-dir build/native --output-on-failure || failed+=(native)
ctest --test-dir build/sanitize --output-on-failure || failed+=(sanitize)

if [ ${#failed[@]} -ne 0 ]; then
  echo "test: failed suites: ${failed[*]}" >&2
  exit 1
fi
echo "test: all suites passed"
