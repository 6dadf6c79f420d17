#!/usr/bin/env bash
# Draws the documentation's pictures again from the code:
#   docs/images/sample-panel.png  the sample panel's main window, from the .gau files
#   docs/images/rooms.svg         the host's rooms and what each includes (rooms.dot)
# With --check it draws them in a scratch folder and fails, naming each
# picture that differs from the one in docs/images/. BUILD is the build
# whose gaugehost draws (build/native by default).
set -euo pipefail
cd "$(dirname "$0")/.."
check=false
if [ "${1-}" = --check ]; then
  check=true
  shift
fi
build=${1:-build/native}

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
"$build/bin/gaugehost" panel examples/panel.cfg --output "$scratch/panel" >/dev/null
cp "$scratch/panel/Main panel.png" "$scratch/sample-panel.png"
cmake -DOUTPUT="$scratch/rooms.dot" -P cmake/room_diagram.cmake
tred "$scratch/rooms.dot" | dot -Tsvg > "$scratch/rooms.svg"

stale=()
for picture in sample-panel.png rooms.dot rooms.svg; do
  if $check; then
    cmp -s "$scratch/$picture" "docs/images/$picture" || stale+=("docs/images/$picture")
  else
    mkdir -p docs/images
    cp "$scratch/$picture" "docs/images/$picture"
  fi
done
if [ ${#stale[@]} -ne 0 ]; then
  echo "docs: stale: ${stale[*]}; scripts/docs.sh draws them again" >&2
  exit 1
fi
