#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Times Vantorel.exe's start under Wine, up to its window's first painted frame, against a
# bare Win32 window of the same size showing one line of text in the same face: both warm
# (the wineserver running, each program started once before the rounds), on a prefix made
# by wineboot with the catalogue Vantorel writes at its first start. Prints the medians and
# their ratio. Needs the windows preset built; runs under Xvfb when there is no display.
#   bash bench/windows-startup.sh [ROUNDS]
set -euo pipefail
cd "$(dirname "$0")/.."
rounds=${1:-15}

if [ -z "${DISPLAY:-}" ] && [ -z "${VANTOREL_BENCH_UNDER_XVFB:-}" ]; then
    VANTOREL_BENCH_UNDER_XVFB=1 exec xvfb-run -a bash "$0" "$@"
fi

bin=$PWD/build/windows/bench/win32
for program in bench_bare_window bench_vantorel_first_frame; do
    if [ ! -f "$bin/$program.exe" ]; then
        echo "bench/windows-startup.sh: $bin/$program.exe is not built (cmake --build --preset windows)" >&2
        exit 1
    fi
done

export WINEPREFIX=$PWD/build/windows/bench-prefix
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
if [ ! -f "$WINEPREFIX/system.reg" ]; then
    echo "Making the benchmark's Wine prefix" >&2
    wine wineboot -i >/dev/null 2>&1
    wineserver -w
    # The faces a Windows machine has and Debian's Wine prefix lacks.
    cp /usr/share/wine/fonts/sserife.fon /usr/share/wine/fonts/marlett.ttf \
        "$WINEPREFIX/drive_c/windows/Fonts/"
    # Without a window manager an unmanaged window closes at once.
    wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f >/dev/null 2>&1
    wineserver -w
fi

wineserver -p
trap 'wineserver -k || true' EXIT

# Milliseconds from the start of the program under wine to its exit after the first frame.
run_ms() {
    local start end
    start=$(date +%s%N)
    wine "$1" >/dev/null 2>&1
    end=$(date +%s%N)
    echo $(((end - start) / 1000000))
}

median() {
    sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

bare=()
vantorel=()
run_ms "$bin/bench_bare_window.exe" >/dev/null
run_ms "$bin/bench_vantorel_first_frame.exe" >/dev/null
for ((i = 0; i < rounds; i++)); do
    bare+=("$(run_ms "$bin/bench_bare_window.exe")")
    vantorel+=("$(run_ms "$bin/bench_vantorel_first_frame.exe")")
done

bare_median=$(printf '%s\n' "${bare[@]}" | median)
vantorel_median=$(printf '%s\n' "${vantorel[@]}" | median)
echo "bare Win32 window, one label: ${bare[*]} ms; median $bare_median ms"
echo "Vantorel.exe to its first frame: ${vantorel[*]} ms; median $vantorel_median ms"
awk -v v="$vantorel_median" -v b="$bare_median" \
    'BEGIN { printf "ratio Vantorel / bare window: %.2f (%d rounds, warm, under Wine)\n", v / b, '"$rounds"' }'
