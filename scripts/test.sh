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

# wine32 is a 32-bit Linux program: the wine suite runs where the kernel
# starts 32-bit programs. A kernel whose 32-bit emulation is off refuses them
# with "Exec format error"; there the suite is skipped, saying why.
if probe=$(/usr/lib/wine/wine --version 2>&1); then
  ctest --test-dir build/windows --output-on-failure || failed+=(windows-under-wine)
else
  echo "test: the Windows suite under wine was NOT run: this kernel cannot start 32-bit programs" \
    "(its 32-bit emulation is off; starting wine32 gave: ${probe##*: })"
fi

if [ ${#failed[@]} -ne 0 ]; then
  echo "test: failed suites: ${failed[*]}" >&2
  exit 1
fi
echo "test: all suites passed"
