#!/usr/bin/env bash
# Cross-builds the 32-bit Windows modules (build/windows/bin/*.gau), the host
# stand-in's core and the tests with mingw-w64. The art generator runs on
# this machine: the native build (build/native, or the folder given) must
# exist first.
set -euo pipefail
cd "$(dirname "$0")/.."
native=${1:-build/native}

# The toolchain is chosen when the build folder is first made; CMake warns
# that it goes unused on a later run.
toolchain=()
[ -f build/windows/CMakeCache.txt ] || toolchain=(-DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake)
cmake -S . -B build/windows -G Ninja "${toolchain[@]}" \
  -DCMAKE_BUILD_TYPE=Release -DGAUGEART="$PWD/$native/bin/gaugeart"
cmake --build build/windows
