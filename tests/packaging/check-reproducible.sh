#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the Debian package a second time, from a copy of the source tree in another folder,
# as Debian's reproducibility checks do, with other file times and another umask, and checks
# that it is the same bytes as the package of this build tree, its debug package too. The
# second build leaves tests, benchmarks and tools out: the package holds none of them.
#   check-reproducible.sh SOURCE_DIR BUILD_DIR SOURCE_DATE_EPOCH BUILD_TYPE
set -euo pipefail
source_dir=$1
build_dir=$2
export SOURCE_DATE_EPOCH=$3
build_type=$4

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
fail() {
    echo "FAIL: $*" >&2
    status=1
}

# The build folder where this one is, relative to the sources.
relative=$(realpath --relative-to="$source_dir" "$build_dir")
[[ $relative != ../* ]] || relative=build

# The files git knows as they are now, and new ones not yet added.
copy=$work/elsewhere/vantorel-copy
mkdir -p "$copy"
(cd "$source_dir" && git ls-files -z --cached --others --exclude-standard |
    while IFS= read -r -d '' file; do [ ! -e "$file" ] || printf '%s\0' "$file"; done |
    tar --null -T - -cf -) | tar -xf - -C "$copy"
find "$copy" -exec touch -h -d '2001-02-03 04:05:06' {} +

if ! (cd "$copy" && umask 0002 &&
    cmake -S . -B "$relative" -G Ninja -DCMAKE_BUILD_TYPE="$build_type" \
        -DVANTOREL_BUILD_TESTS=OFF -DVANTOREL_BUILD_BENCHMARKS=OFF -DVANTOREL_BUILD_TOOLS=OFF &&
    cmake --build "$relative" -j 2 &&
    cpack -G DEB --config "$relative/CPackConfig.cmake" -B "$work/second") >"$work/second.log" 2>&1; then
    tail -n 40 "$work/second.log" >&2
    echo "FAIL: the second build failed" >&2
    exit 1
fi
if ! cpack -G DEB --config "$build_dir/CPackConfig.cmake" -B "$work/first" >"$work/first.log" 2>&1; then
    tail -n 40 "$work/first.log" >&2
    echo "FAIL: this build tree's package could not be made" >&2
    exit 1
fi

for name in vantorel_1.0_amd64.deb vantorel-dbgsym_1.0_amd64.ddeb; do
    a=$work/first/$name
    b=$work/second/$name
    if [ ! -f "$a" ] || [ ! -f "$b" ]; then
        fail "$name is missing"
    elif ! cmp -s "$a" "$b"; then
        fail "$name differs between the two builds"
        diff <(dpkg-deb -c "$a") <(dpkg-deb -c "$b") >&2 || true
        diff <(dpkg-deb -I "$a") <(dpkg-deb -I "$b") >&2 || true
        mkdir "$work/a" "$work/b"
        dpkg-deb -x "$a" "$work/a"
        dpkg-deb -x "$b" "$work/b"
        diff -r "$work/a" "$work/b" >&2 || true
        rm -rf "$work/a" "$work/b"
    fi
done
[ $status -ne 0 ] || echo "both builds gave the same packages ($(sha256sum "$work/first/vantorel_1.0_amd64.deb" | cut -c1-16)...)"
exit $status
