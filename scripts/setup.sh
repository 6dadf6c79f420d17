#!/usr/bin/env bash
# Installs every Debian package that the build, the tests and the Windows
# cross build need. Quick when everything is already there.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config file
  googletest libgtest-dev libgmock-dev libbenchmark-dev valgrind
  libcli11-dev libcairo2-dev libfontconfig-dev libfreetype-dev
  fonts-dseg fonts-liberation2 fonts-dejavu-core
  g++-mingw-w64-i686 binutils-mingw-w64-i686 mingw-w64-i686-dev
  wine wine32:i386
)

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
  # wine32 is an i386 package: the architecture must be known before the lists are read.
  if ! dpkg --print-foreign-architectures | grep -qx i386; then
    dpkg --add-architecture i386
  fi
  apt-get update -q
  apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# wine32 is a 32-bit Linux program. A kernel built or booted without 32-bit
# emulation cannot start it ("Exec format error"); there, qemu runs every
# 32-bit program instead, registered with the kernel's binfmt_misc. The
# registration lasts until the machine restarts, so it is checked each time.
if ! /usr/lib/wine/wine --version >/dev/null 2>&1 && [ "$(id -u)" -eq 0 ]; then
  # wine64 brings a 64-bit wineserver, which serves 32-bit wine natively:
  # only the Windows programs themselves then run under qemu.
  emulation=(qemu-user-static wine64)
  for package in "${emulation[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
      DEBIAN_FRONTEND=noninteractive apt-get update -q
      DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${emulation[@]}"
      break
    fi
  done
  binfmt=/proc/sys/fs/binfmt_misc
  [ -e $binfmt/register ] || mount -t binfmt_misc binfmt_misc $binfmt
  # Debian registers no qemu-i386 on x86 machines, which normally need none.
  # Magic and mask: a 32-bit little-endian x86 ELF executable or shared object.
  # Flag F: qemu is opened now, so it also serves wine's re-executions.
  if [ ! -e $binfmt/qemu-i386 ]; then
    printf '%s' ':qemu-i386:M::\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00:\xff\xff\xff\xff\xff\xfe\xfe\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff:/usr/bin/qemu-i386-static:F' \
      > $binfmt/register
  fi
fi
