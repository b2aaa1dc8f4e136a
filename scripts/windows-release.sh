#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Makes the release zip of the Windows program, build/windows/Vantorel-<version>-win32.zip:
# Vantorel.exe (stripped), README.txt and LICENSE.txt, with Windows' line ends, in a folder
# Vantorel-<version>. Builds what it needs with the windows preset. Two runs of one commit
# give the same bytes: every time in it is the build's (SOURCE_DATE_EPOCH, else the last
# commit's), the names are in a fixed order, and the zip holds no owner or extra attributes.
set -euo pipefail
cd "$(dirname "$0")/.."

[ -f build/windows-deps/install/lib/libjpeg.a ] || bash scripts/windows-deps.sh
[ -f build/windows/CMakeCache.txt ] || cmake --preset windows >/dev/null
cmake --build build/windows --target vantorel

version=$(sed -n 's/^project(Vantorel VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
# The build's own time (cmake/Reproducible.cmake: SOURCE_DATE_EPOCH, else the last commit's).
epoch=$(sed -n 's/^VANTOREL_SOURCE_DATE_EPOCH:INTERNAL=//p' build/windows/CMakeCache.txt)
name=Vantorel-$version
zip=$PWD/build/windows/$name-win32.zip
stage=build/windows/release
rm -rf "$stage" "$zip"
mkdir -p "$stage/$name"

# strip stamps the program's header with SOURCE_DATE_EPOCH when it is set, else with now.
SOURCE_DATE_EPOCH=$epoch i686-w64-mingw32-strip -o "$stage/$name/Vantorel.exe" build/windows/app/Vantorel.exe
sed -e "s/@VERSION@/$version/" -e 's/$/\r/' packaging/windows/README.txt >"$stage/$name/README.txt"
sed -e 's/$/\r/' LICENSE >"$stage/$name/LICENSE.txt"
chmod 755 "$stage/$name/Vantorel.exe"
chmod 644 "$stage/$name/README.txt" "$stage/$name/LICENSE.txt"
chmod 755 "$stage/$name"
touch -d "@$epoch" "$stage/$name"/* "$stage/$name"

# A zip keeps local times: UTC, so that the time zone of the build changes nothing. -X leaves
# out the owner and the extra times, -D the folder's own entry.
(cd "$stage" && TZ=UTC zip -q -X -D "$zip" "$name/LICENSE.txt" "$name/README.txt" "$name/Vantorel.exe")
echo "$zip"
