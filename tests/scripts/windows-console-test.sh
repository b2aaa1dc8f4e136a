#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Vantorel.exe is a windowed program, which Windows starts from cmd without standard handles:
# a command joins the console it was started from and prints there, standard output and
# standard error alike, with the exit status as on Linux. The console is a pseudo-terminal
# here, which Wine makes the console; console_parent.exe starts Vantorel.exe as cmd would.
# Run by CTest in the Windows test machine (scripts/windows-test.sh), where drive T: is the
# tests' folder.
set -euo pipefail

# What the console shows, without the terminal's control sequences (Wine moves the cursor
# over a single space) and carriage returns, then the exit status.
on_console() {
    script -qec "wine T:\\\\console_parent.exe T:\\\\Vantorel.exe $*; echo \"status=\$?\"" /dev/null |
        sed -e 's/\x1b\[1C/ /g' -e 's/\x1b\[[0-9;?]*[A-Za-z]//g' -e 's/\r//g'
}

fail=0
expect() {
    if ! grep -qF -- "$2" <<<"$1"; then
        printf 'not on the console: %s\nit showed:\n%s\n' "$2" "$1" >&2
        fail=1
    fi
}
said=$(on_console --version)
expect "$said" "Vantorel 1.0"
expect "$said" "status=0"
said=$(on_console --prefixes)
expect "$said" "Vantorel: --prefixes is about Wine prefixes"
expect "$said" "status=2"
# A reason the platform says on the C library's standard error reaches the console too.
mkdir "$WINEPREFIX/drive_c/windows/Vantorel.dat"
said=$(on_console --choose GX)
rmdir "$WINEPREFIX/drive_c/windows/Vantorel.dat"
expect "$said" "Vantorel: Cannot create file C:\WINDOWS\Vantorel.dat"
expect "$said" "status=1"
exit "$fail"
