#!/usr/bin/env bash
# wine-run.sh PREFIX PROGRAM [ARGUMENTS]: runs one cross-built Windows program
# under 32-bit wine in PREFIX, which is made on first use and kept, so wine
# starts once per test suite rather than once per test.
set -euo pipefail
prefix=$1
shift

export WINEPREFIX=$prefix WINEARCH=win32 WINEDEBUG=-all
# The tests' dsound.dll double replaces wine's own; no Mono or Gecko installs,
# no desktop menu entries, and no debugger that would wait on a crash.
export WINEDLLOVERRIDES="dsound=n;mscoree=;mshtml=;winemenubuilder.exe=;winedbg.exe="

if [ ! -f "$prefix/system.reg" ]; then
  # The suite run below is what counts, not wineboot's own status.
  wineboot --init >/dev/null 2>&1 || true
fi
# The session that made the prefix is still up: the program joins it.
status=0
wine "$@" || status=$?
# Ends the helper processes of this prefix's session.
wineserver -k || true
exit $status
