#!/usr/bin/env bash
# Packs the release archive from built trees, then opens it and checks it:
#
#   scripts/pack-release.sh NATIVE_BUILD WINDOWS_BUILD OUTPUT_FOLDER
#
# writes OUTPUT_FOLDER/brimsett-tolvane-<version>.zip: the .gau files of
# WINDOWS_BUILD, this folder's INSTALL.md, CHANGELOG.md, LICENSE, parameter
# reference (and its HTML) and sample panel, the pictures that NATIVE_BUILD's
# gaugehost draws from those .gau files, and SHA256SUMS over them all. Every
# entry has the same time (SOURCE_DATE_EPOCH, else the last commit's) and
# mode, in a fixed order, so the same files give the same archive.
# scripts/release.sh runs it on a build of the current commit; the test
# command runs it on its own builds (ctest's release_archive).
set -euo pipefail
cd "$(dirname "$0")/.."
if [ $# -ne 3 ]; then
  echo "usage: scripts/pack-release.sh NATIVE_BUILD WINDOWS_BUILD OUTPUT_FOLDER" >&2
  exit 2
fi
host=$(realpath "$1")/bin/gaugehost
gau=$(realpath "$2")/bin
mkdir -p "$3"
output=$(realpath "$3")

version=$("$host" --version | cut -d' ' -f2)
name=brimsett-tolvane-$version
epoch=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct 2>/dev/null || true)}
if [ -z "$epoch" ]; then
  echo "pack-release: no SOURCE_DATE_EPOCH and no commit to date the archive's files" >&2
  exit 1
fi
if ! grep -q "^## $version\$" CHANGELOG.md; then
  echo "pack-release: CHANGELOG.md has no section \"## $version\"" >&2
  exit 1
fi

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
stage=$scratch/$name
mkdir -p "$stage/docs" "$stage/examples" "$stage/pictures/gauges" "$stage/pictures/panel" "$scratch/simulator/gauges"
cp "$gau/Brimsett.gau" "$gau/Tolvane.gau" "$stage/"
cp INSTALL.md CHANGELOG.md LICENSE "$stage/"
cp docs/parameters.md "$stage/docs/"
cp examples/panel.cfg "$stage/examples/"
{
  echo '<!DOCTYPE html>'
  echo '<html lang="en"><head><meta charset="utf-8"><title>The gauges and their parameter texts</title>'
  echo '<style>body { font-family: sans-serif; max-width: 60em; margin: auto; } table { border-collapse: collapse; }'
  echo 'th, td { border: 1px solid #999; padding: 0.2em 0.5em; }</style></head><body>'
  cmark-gfm --extension table docs/parameters.md
  echo '</body></html>'
} > "$stage/docs/parameters.html"

# Each gauge at its default width, drawn from the .gau files as the host runs them.
modules=(--module "$stage/Brimsett.gau" --module "$stage/Tolvane.gau")
"$host" gauges "${modules[@]}" | awk '/^### / { gauge = $2 } /^Default width / { print gauge, $3 }' > "$scratch/gauges"
while read -r gauge width; do
  "$host" render "${modules[@]}" --gauge "$gauge" --width "$width" --output "$stage/pictures/gauges/$gauge.png" >/dev/null
done < "$scratch/gauges"
# The sample panel's windows, its modules installed in a simulator folder of its own.
cp "$stage/Brimsett.gau" "$stage/Tolvane.gau" "$scratch/simulator/gauges/"
"$host" panel examples/panel.cfg --folder "$scratch/simulator" --output "$stage/pictures/panel" > "$scratch/windows"

(
  cd "$stage"
  find . -type f ! -name SHA256SUMS | sed 's|^\./||' | LC_ALL=C sort | xargs -d '\n' sha256sum > SHA256SUMS
  find . -type d -exec chmod 755 {} +
  find . -type f -exec chmod 644 {} +
  find . -exec touch -h -d "@$epoch" {} +
)
rm -f "$output/$name.zip"
(cd "$scratch" && find "$name" -type f | LC_ALL=C sort | TZ=UTC zip -X -D -q -9 "$output/$name.zip" -@)

# The check: the archive opened again holds exactly the files a release
# lists, the .gau files just built, and files whose sums match.
check=$scratch/check
mkdir "$check"
unzip -q "$output/$name.zip" -d "$check"
{
  printf '%s\n' Brimsett.gau Tolvane.gau INSTALL.md CHANGELOG.md LICENSE SHA256SUMS \
    docs/parameters.md docs/parameters.html examples/panel.cfg
  cut -d' ' -f1 "$scratch/gauges" | sed 's|.*|pictures/gauges/&.png|'
  sed 's|.*/|pictures/panel/|' "$scratch/windows"
} | LC_ALL=C sort > "$scratch/listed"
(cd "$check/$name" && find . -type f | sed 's|^\./||' | LC_ALL=C sort) > "$scratch/found"
if ! diff -u "$scratch/listed" "$scratch/found" > "$scratch/difference"; then
  echo "pack-release: the archive's files are not the release's (- listed, + in the archive):" >&2
  grep '^[-+][^-+]' "$scratch/difference" >&2
  exit 1
fi
for module in Brimsett.gau Tolvane.gau; do
  cmp -s "$check/$name/$module" "$gau/$module" || { echo "pack-release: $module in the archive is not $gau/$module" >&2; exit 1; }
done
(cd "$check/$name" && sha256sum --check --quiet --strict SHA256SUMS) || { echo "pack-release: SHA256SUMS does not match" >&2; exit 1; }
# The lines INSTALL.md shows for the sample panel are the sample panel's.
awk '/^```ini$/ { inside = 1; next } /^```$/ { inside = 0 } inside && /=/' INSTALL.md | grep -v '^gaugeNN=' |
  while IFS= read -r line; do
    grep -qxF "$line" examples/panel.cfg || { echo "pack-release: INSTALL.md shows a line that examples/panel.cfg lacks: $line" >&2; exit 1; }
  done
echo "$output/$name.zip"
