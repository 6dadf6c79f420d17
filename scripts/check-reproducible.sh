#!/usr/bin/env bash
# The full reproducibility check of a release, before it is published: two
# clean clones of the current commit, in different folders, each built by
# its own scripts/release.sh one after the other, must give the same archive
# and the same .gau files, byte for byte. Prints their SHA-256 sums. It
# builds twice from scratch: minutes, not part of the test command.
set -euo pipefail
cd "$(dirname "$0")/.."
commit=$(git rev-parse HEAD)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

for clone in first second; do
  git clone -q --no-local . "$scratch/$clone"
  git -C "$scratch/$clone" checkout -q --detach "$commit"
  if ! bash "$scratch/$clone/scripts/release.sh" > "$scratch/$clone.log" 2>&1; then
    tail -n 20 "$scratch/$clone.log" >&2
    echo "check-reproducible: the $clone clone's release failed" >&2
    exit 1
  fi
  mkdir "$scratch/$clone/unpacked"
  unzip -q "$scratch/$clone"/dist/*.zip -d "$scratch/$clone/unpacked"
done

cd "$scratch"
archive=$(cd first/dist && echo *.zip)
release=${archive%.zip}
files=("dist/$archive" "unpacked/$release/Brimsett.gau" "unpacked/$release/Tolvane.gau")
for file in "${files[@]}"; do
  sha256sum "first/$file" "second/$file"
  cmp "first/$file" "second/$file"
done
echo "check-reproducible: commit $commit gives the same $archive and .gau files in both clones"
