#!/usr/bin/env bash
# Cross-builds the 32-bit Windows modules (build/windows/bin/*.gau), the host
# stand-in's core and the tests with mingw-w64. The art generator runs on
# this machine: the native build in build/native must exist first.
set -euo pipefail
cd "$(dirname "$0")/.."

cmake -S . -B build/windows -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake \
  -DCMAKE_BUILD_TYPE=Release -DGAUGEART="$PWD/build/native/bin/gaugeart"
cmake --build build/windows
