#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs the Windows build's tests (build/windows, made by the windows preset) under Wine, in
# a prefix of their own, build/windows/wineprefix, made on the first run. The tests change
# that machine's C:\WINDOWS\Vantorel.dat, its registry and its C: drive: they refuse to run
# anywhere but on a machine marked as theirs.
#
# The wineserver is started before CTest and stopped after it: started inside CTest, Wine's
# helpers would keep CTest's output pipe open after each test.
#
# The window's tests show it: everything runs on a display of its own (Xvfb, 24-bit colour so
# that the pixels are the colours drawn), made here and gone when the tests end. Wine's desktop
# joins the display that its first program finds, so the prefix and the wineserver are made
# on it too. VANTOREL_SCREENSHOTS, a host folder, becomes the machine's drive S:, where the
# screenshot test saves its pictures.
set -euo pipefail

if [ -z "${VANTOREL_ON_TEST_DISPLAY:-}" ]; then
    export VANTOREL_ON_TEST_DISPLAY=1
    if [ -n "${VANTOREL_SCREENSHOTS:-}" ]; then
        VANTOREL_SCREENSHOTS=$(realpath -m "$VANTOREL_SCREENSHOTS")
        export VANTOREL_SCREENSHOTS
    fi
    exec xvfb-run -a -s "-screen 0 1024x768x24" bash "$(realpath "$0")" "$@"
fi
cd "$(dirname "$0")/.."

export WINEPREFIX=$PWD/build/windows/wineprefix
export WINEDEBUG=-all
# No offer to install Mono or Gecko into the test machine.
export WINEDLLOVERRIDES="mscoree,mshtml="
mark=$WINEPREFIX/drive_c/vantorel-test-machine
# Bumped whenever the making below changes, so that an older test machine is made anew.
recipe=4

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
    wine reg add 'HKLM\Software\Wine\Drives' /v s: /t REG_SZ /d cdrom /f /reg:64 >/dev/null 2>&1
    # The window's face and the caption buttons' glyphs, which Windows has and a fresh prefix
    # lacks: without them text falls back to another face.
    cp /usr/share/wine/fonts/sserife.fon /usr/share/wine/fonts/marlett.ttf \
        "$WINEPREFIX/drive_c/windows/Fonts/"
    # No window manager runs on the test display: an unmanaged window closes at once, where a
    # managed one waits two seconds for a manager.
    wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f >/dev/null 2>&1
    wineserver -w
    echo "$recipe" >"$mark"
fi
# The tests' own folder is drive T:, so that a test finds the programs built beside it: Wine
# gives a program outside every drive no path it can use.
ln -sfn "$PWD/build/windows/tests" "$WINEPREFIX/dosdevices/t:"
if [ -n "${VANTOREL_SCREENSHOTS:-}" ]; then
    mkdir -p "$VANTOREL_SCREENSHOTS"
    ln -sfn "$VANTOREL_SCREENSHOTS" "$WINEPREFIX/dosdevices/s:"
    export VANTOREL_SCREENSHOTS='S:\'
else
    rm -f "$WINEPREFIX/dosdevices/s:"
fi

wineserver -p
wine cmd /c exit >/dev/null 2>&1
trap 'wineserver -k || true' EXIT
ctest --preset windows "$@"
