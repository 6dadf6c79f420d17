#!/usr/bin/env bash
# Builds the current commit and writes its release archive,
# dist/brimsett-tolvane-<version>.zip, which it then checks
# (scripts/pack-release.sh). The commit's own files are built in a scratch
# folder, so uncommitted changes stay out; the archive's file times are
# SOURCE_DATE_EPOCH, else the commit's date. Two runs on the same commit
# write the same bytes, wherever and whenever they run.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh

commit=$(git rev-parse HEAD)
if [ -n "$(git status --porcelain)" ]; then
  echo "release: uncommitted changes are left out; building commit $commit" >&2
fi
export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct)}
source=$(mktemp -d)
trap 'rm -rf "$source"' EXIT
git archive --format=tar "$commit" | tar -x -C "$source"

# What the archive needs: gaugehost and gaugeart for this machine, then the .gau files.
cmake -S "$source" --preset native
cmake --build "$source/build/native" --target gaugehost gaugeart
bash "$source/scripts/build-windows.sh"
bash "$source/scripts/pack-release.sh" "$source/build/native" "$source/build/windows" "$PWD/dist"
