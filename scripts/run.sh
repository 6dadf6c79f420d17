#!/usr/bin/env bash
# Builds the modules and the host stand-in, runs the host's demonstration and
# draws the demonstration panel, printing the picture's path.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh

cmake -S . -B build/native -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build/native
build/native/bin/gaugehost sweep
build/native/bin/gaugehost gps
build/native/bin/gaugehost render
