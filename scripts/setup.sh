#!/usr/bin/env bash
# Installs every Debian package that the build, the tests and the Windows
# cross build need. Quick when everything is already there.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config file
  googletest libgtest-dev libgmock-dev libbenchmark-dev valgrind
  jq  # scripts/bench.sh reads the benchmarks' reports
  libcli11-dev libcairo2-dev libfontconfig-dev libfreetype-dev libcsv-dev
  fontconfig fonts-dseg fonts-liberation2 fonts-dejavu-core
  g++-mingw-w64-i686 binutils-mingw-w64-i686 mingw-w64-i686-dev
  libunicorn-dev
  libinih-dev  # the panel configuration reader
  clang libclang-rt-14-dev lld  # the Linux builds, the sanitizers and the fuzzers (lld links the sanitized programs)
  libboost-dev nlohmann-json3-dev  # gaugehost serve (Boost.Beast over Asio, JSON) and the link with FlightGear (Asio)
  libpugixml-dev  # the link with FlightGear: its protocol file
  libwebp-dev  # gaugehost play's animated WebP pictures
  libavcodec-dev libavformat-dev libavutil-dev libswscale-dev  # gaugehost play's videos (H.264 through libx264, VP9 through libvpx)
  ffmpeg  # the tests read the written videos back with ffprobe
  chromium  # the browser tests
  graphviz  # scripts/docs.sh draws the host's rooms
  git zip unzip cmark-gfm  # scripts/release.sh: the commit's files, the archive, the parameter reference in HTML
)
# The browser tests' driver comes from npm; a machine whose Node.js brings
# its own npm keeps it.
command -v npm >/dev/null || packages+=(nodejs npm)

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done

if [ ${#missing[@]} -ne 0 ]; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "setup: missing packages (${missing[*]}); run as root to install them" >&2
    exit 1
  fi
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -q
  apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# The browser tests' driver, as package-lock.json pins it.
browser_tests="$(dirname "$0")/../tests/browser"
[ -d "$browser_tests/node_modules" ] || (cd "$browser_tests" && npm ci --no-audit --no-fund)
