#!/usr/bin/env bash
# Builds and runs every test, as CI does: under AddressSanitizer and UBSan,
# optimised, with the fuzzers (each for 25 seconds) and the browser. Each
# behaviour test runs on the modules built for this machine and on the real
# .gau files, which the host stand-in runs on its emulated Windows runtime.
#
#   scripts/test.sh          everything, as CI runs it
#   scripts/test.sh --quick  the build without sanitizers (the main command's)
#                            and the .gau files, and every test on both
#                            backends, without the fuzzers and the browser
set -euo pipefail
cd "$(dirname "$0")/.."
case "${1-}" in
  "") tree=sanitize; skip=() ;;
  --quick) tree=native; skip=(--label-exclude slow) ;;
  *) echo "usage: scripts/test.sh [--quick]" >&2; exit 2 ;;
esac
bash scripts/setup.sh
started=$SECONDS

cmake --preset "$tree"
cmake --build "build/$tree"
# Before the tests, which run the .gau files; the tree's gaugeart paints their art.
bash scripts/build-windows.sh "build/$tree"

if ! ctest --test-dir "build/$tree" --output-on-failure -j "$(nproc)" "${skip[@]}"; then
  echo "test: the tests in build/$tree failed" >&2
  exit 1
fi
echo "test: every test passed in build/$tree in $((SECONDS - started)) s"
