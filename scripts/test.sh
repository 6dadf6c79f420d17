#!/usr/bin/env bash
# Builds and runs every test: natively, then under AddressSanitizer and UBSan
# (built with clang, which also builds the fuzzers and runs each for 25
# seconds). Each behaviour test runs on the modules built for this machine
# and on the real .gau files, which the host stand-in runs on its emulated
# Windows runtime. Both runs happen; the script fails if either failed.
#
#   scripts/test.sh          everything, as CI runs it
#   scripts/test.sh --quick  the native build and the .gau files, and every
#                            test on both backends, without the sanitizers,
#                            the fuzzers and the browser
set -euo pipefail
cd "$(dirname "$0")/.."
quick=false
case "${1-}" in
  "") ;;
  --quick) quick=true ;;
  *) echo "usage: scripts/test.sh [--quick]" >&2; exit 2 ;;
esac
bash scripts/setup.sh
started=$SECONDS

cmake --preset native
cmake --build build/native
# Before the tests: they run the .gau files.
bash scripts/build-windows.sh

if $quick; then
  ctest --test-dir build/native --output-on-failure -j "$(nproc)" --label-exclude slow
  echo "test: quick suite passed in $((SECONDS - started)) s"
  exit 0
fi

cmake --preset sanitize
cmake --build build/sanitize

failed=()
ctest --test-dir build/native --output-on-failure -j "$(nproc)" || failed+=(native)
ctest --test-dir build/sanitize --output-on-failure -j "$(nproc)" || failed+=(sanitize)

if [ ${#failed[@]} -ne 0 ]; then
  echo "test: failed suites: ${failed[*]}" >&2
  exit 1
fi
echo "test: all suites passed in $((SECONDS - started)) s"
