#!/usr/bin/env bash
# Builds the modules (for this machine and as the Windows .gau files) and the
# host stand-in, runs the host's demonstration and draws the demonstration
# panel twice: from the modules built here, and from the real .gau files run
# on the emulated Windows runtime. Then draws the sample aircraft's panel
# (examples/panel.cfg) from the .gau files, one picture per panel window.
# Prints every picture's path.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh

cmake --preset native
cmake --build build/native
bash scripts/build-windows.sh
echo "Gauge modules for the simulator's gauges folder:"
echo "  build/windows/bin/Brimsett.gau"
echo "  build/windows/bin/Tolvane.gau"
host=build/native/bin/gaugehost
"$host" sweep
"$host" gps
"$host" render
"$host" render --module build/windows/bin/Brimsett.gau --module build/windows/bin/Tolvane.gau \
  --output build/native/bin/panel-from-gau.png
if cmp -s build/native/bin/panel.png build/native/bin/panel-from-gau.png; then
  echo "The real .gau files, run on the emulated Windows runtime, draw the same panel."
else
  echo "The real .gau files draw a different panel than the modules built here." >&2
  exit 1
fi
echo "The sample aircraft's panel, one picture per panel window:"
"$host" panel examples/panel.cfg --output build/native/bin/sample-panel
