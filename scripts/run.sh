#!/usr/bin/env bash
# Builds the modules (native and the Windows .gau files) and the host
# stand-in, runs the host's demonstration and draws the demonstration panel,
# printing the picture's path.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh

cmake -S . -B build/native -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build/native
bash scripts/build-windows.sh
echo "Gauge modules for the simulator's gauges folder:"
for module in build/windows/bin/*.gau; do
  [ "$(basename "$module")" = Fixture.gau ] || echo "  $module"  # Fixture is the tests' own
done
build/native/bin/gaugehost sweep
build/native/bin/gaugehost gps
build/native/bin/gaugehost render
