#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs the Windows build's tests (build/windows, made by the windows preset) under Wine, in
# a prefix of their own, build/windows/wineprefix, made on the first run. The tests change
# that machine's C:\WINDOWS\Vantorel.dat, its registry and its C: drive: they refuse to run
# anywhere but on a machine marked as theirs.
#
# The wineserver is started before CTest and stopped after it: started inside CTest, Wine's
# helpers would keep CTest's output pipe open after each test.
set -euo pipefail
cd "$(dirname "$0")/.."

export WINEPREFIX=$PWD/build/windows/wineprefix
export WINEDEBUG=-all
# No offer to install Mono or Gecko into the test machine.
export WINEDLLOVERRIDES="mscoree,mshtml="
mark=$WINEPREFIX/drive_c/vantorel-test-machine
# Bumped whenever the making below changes, so that an older test machine is made anew.
recipe=3

if [ "$(cat "$mark" 2>/dev/null)" != "$recipe" ]; then
    echo "Making the Wine prefix the Windows tests run in"
    rm -rf "$WINEPREFIX"
    wine wineboot -i >/dev/null 2>&1
    wineserver -w
    # The machine has its C: only: Z: is the host's root, which a search of the drives would
    # walk, and the user folders are plain folders rather than links into $HOME.
    rm -f "$WINEPREFIX/dosdevices/z:"
    find "$WINEPREFIX/drive_c/users" -type l | while read -r link; do
        rm "$link"
        mkdir "$link"
    done
    # Drive T: (below) is a CD-ROM to the machine, so that no search of the fixed drives
    # walks it.
    wine reg add 'HKLM\Software\Wine\Drives' /v t: /t REG_SZ /d cdrom /f /reg:64 >/dev/null 2>&1
    wineserver -w
    echo "$recipe" >"$mark"
fi
# The tests' own folder is drive T:, so that a test finds the programs built beside it: Wine
# gives a program outside every drive no path it can use.
ln -sfn "$PWD/build/windows/tests" "$WINEPREFIX/dosdevices/t:"

wineserver -p
wine cmd /c exit >/dev/null 2>&1
trap 'wineserver -k || true' EXIT
ctest --preset windows "$@"
