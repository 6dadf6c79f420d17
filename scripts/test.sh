#!/usr/bin/env bash
# Builds and runs every test, natively and under AddressSanitizer and UBSan.
# Each behaviour test runs on the modules built for this machine and on the
# real .gau files, which the host stand-in runs on its emulated Windows
# runtime. Both runs happen; the script fails if either failed.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh

cmake -S . -B build/native -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build/native
# Before the tests: they run the .gau files.
bash scripts/build-windows.sh

cmake -S . -B build/sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug -DGAUGE_SANITIZE=ON
cmake --build build/sanitize

failed=()
ctest --test-dir build/native --output-on-failure -j "$(nproc)" || failed+=(native)
ctest --test-dir build/sanitize --output-on-failure -j "$(nproc)" || failed+=(sanitize)

if [ ${#failed[@]} -ne 0 ]; then
  echo "test: failed suites: ${failed[*]}" >&2
  exit 1
fi
echo "test: all suites passed"
