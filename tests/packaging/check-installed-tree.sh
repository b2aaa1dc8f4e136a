#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the built tree under a temporary root with the prefix a package uses, and checks
# what the desktop reads from it: the desktop entry, the AppStream metadata and the icons,
# all under the one id the program also names as its desktop file, and the class its window
# has; then the manual page, the shell completion and the screenshot.
#   check-installed-tree.sh BUILD_DIR APP_ID PROGRAM_DIR
set -euo pipefail
build=$1
id=$2
program=usr/$3/vantorel

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
DESTDIR=$root cmake --install "$build" --prefix /usr >/dev/null
share=$root/usr/share
status=0
fail() {
    echo "FAIL: $*" >&2
    status=1
}

entry=$share/applications/$id.desktop
# Its hints count too: one of them is a second main category, which lists the entry twice.
report=$(desktop-file-validate "$entry" 2>&1) || true
if [ -n "$report" ]; then
    echo "$report" >&2
    fail "desktop-file-validate complains about $entry"
fi
grep -qx "Icon=$id" "$entry" || fail "$entry does not name the icon $id"

appstreamcli validate-tree --no-net --strict "$root" >&2 ||
    fail "appstreamcli validate-tree rejects the installed tree"

for size in 32 64 128; do
    icon=$share/icons/hicolor/${size}x${size}/apps/$id.png
    file "$icon" | grep -q "PNG image data, $size x $size," || fail "$icon: not a $size-pixel PNG"
done
svg=$share/icons/hicolor/scalable/apps/$id.svg
file "$svg" | grep -q 'SVG Scalable Vector Graphics image' || fail "$svg: not an SVG picture"

# The desktop matches windows to the entry by the desktop file name the program gives.
grep -qaF "$id" "$root/$program" || fail "the program does not name $id as its desktop file"

# A prefix laid out as Wine leaves a new one, for the program to list (no Wine is run).
prefix=$root/prefix
mkdir -p "$prefix/drive_c/windows" "$prefix/dosdevices"
ln -s ../drive_c "$prefix/dosdevices/c:"
printf 'WINE REGISTRY Version 2\n\n#arch=win64\n' >"$prefix/system.reg"
export WINE=$root/no-wine XDG_RUNTIME_DIR=$root

# Docks match a window to its entry by the class X11 gives it, which only a real window
# shows.
class=$(sed -n 's/^StartupWMClass=//p' "$entry")
[ -n "$class" ] || fail "$entry names no StartupWMClass"
if command -v xvfb-run >/dev/null && command -v xprop >/dev/null; then
    seen=$(WINEPREFIX=$prefix QT_QPA_PLATFORM=xcb xvfb-run -a bash -c '
        "$1" & program=$!
        for _ in $(seq 200); do
            window=$(xwininfo -root -tree | sed -n "s/^ *\(0x[0-9a-f]*\) \"Vantorel |.*/\1/p" | head -n 1)
            [ -z "$window" ] || break
            sleep 0.05
        done
        [ -z "$window" ] || xprop -id "$window" WM_CLASS
        kill $program' _ "$root/$program" 2>/dev/null) || true
    [[ $seen == *", \"$class\""* ]] || fail "StartupWMClass=$class, but the window says: $seen"
fi

man=$share/man/man6/vantorel.6.gz
if [ -f "$man" ]; then
    warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l "$man" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "the manual page has faults: $warnings"
    for part in "--choose" "--prefixes" "WINEPREFIX" "EXIT STATUS"; do
        LC_ALL=C.UTF-8 man -l "$man" 2>/dev/null | grep -q -- "$part" || fail "the manual page lacks $part"
    done
else
    fail "no manual page at $man"
fi

# The completion, as bash loads it, completes --choose from the catalogue of the prefix the
# line names, names with spaces and all, and never has Wine make a prefix to find out.
completion=$share/bash-completion/completions/vantorel
complete_words() {
    COMP_WORDS=("$@")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    _vantorel "$root/$program" "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
    printf '%s\n' "${COMPREPLY[@]}"
}
if [ -f "$completion" ]; then
    # shellcheck source=/dev/null
    source "$completion"
    got=$(complete_words vantorel --prefix "$prefix" --choose "")
    [ "$got" = $'Battle.net (Default)\nGamePulse\nGX\nX-Force' ] || fail "--choose completes to: $got"
    got=$(WINEPREFIX=$prefix complete_words vantorel --choose "Battle.net\ (")
    [ "$got" = "Battle.net (Default)" ] || fail "--choose Battle.net\\ ( completes to: $got"
    got=$(WINEPREFIX=$prefix complete_words vantorel --choose "'G")
    [ "$got" = $'GamePulse\nGX' ] || fail "--choose 'G completes to: $got"
    mkdir "$root/not-set-up"
    got=$(complete_words vantorel --prefix "$root/not-set-up" --choose "")
    [ -z "$got" ] && [ -z "$(ls -A "$root/not-set-up")" ] ||
        fail "a prefix not set up was listed or touched: $got"
    # Names come from the JSON list, whose strings it reads back exactly.
    _vantorel_json_text 'Team\\test \"A\"\tCaf\u00e9\u0001\/'
    [ "$REPLY" = $'Team\\test "A"\tCaf\u00e9\x01/' ] || fail "a JSON name reads back as: $REPLY"
    got=$(complete_words vantorel --pre)
    [ "$got" = $'--prefix\n--prefixes' ] || fail "--pre completes to: $got"
else
    fail "no bash completion at $completion"
fi

picture=$share/vantorel/screenshots/main-window.png
file "$picture" | grep -q "PNG image data, 296 x 120," || fail "$picture: not the window's picture"
grep -q "/main-window.png</image>" "$share/metainfo/$id.metainfo.xml" ||
    fail "the metadata's screenshot is not the picture the package ships"

exit $status
