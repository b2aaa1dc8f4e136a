#!/usr/bin/env bash
# Installs the built tree under a temporary root with the prefix a package uses, and checks
# what the desktop reads from it: the desktop entry, the AppStream metadata and the icons,
# all under the one id the program also names as its desktop file.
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

exit $status
