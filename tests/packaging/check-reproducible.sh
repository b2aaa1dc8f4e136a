#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the Debian package twice, from two copies of the source tree in different folders,
# as Debian's reproducibility checks do, with other file times and another umask the second
# time, and checks that both give the same bytes, for the package and its debug package.
# These builds leave tests, benchmarks and tools out, as the package holds none of them, and
# run without ccache, whose path rewriting would make the two compilers' inputs differ.
#   check-reproducible.sh SOURCE_DIR SOURCE_DATE_EPOCH BUILD_TYPE
set -euo pipefail
source_dir=$1
export SOURCE_DATE_EPOCH=$2
build_type=$3
export CCACHE_DISABLE=1
unset CMAKE_CXX_COMPILER_LAUNCHER CMAKE_C_COMPILER_LAUNCHER

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
fail() {
    echo "FAIL: $*" >&2
    status=1
}

# The files git knows, as they are now, and new ones not yet added.
copy() {
    mkdir -p "$1"
    (cd "$source_dir" && git ls-files -z --cached --others --exclude-standard |
        while IFS= read -r -d '' file; do [ ! -e "$file" ] || printf '%s\0' "$file"; done |
        tar --null -T - -cf -) | tar -xf - -C "$1"
}
# build SOURCE OUT: the package of the copy in SOURCE, made into OUT.
build() {
    if ! (cd "$1" &&
        cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE="$build_type" -DVANTOREL_BUILD_TESTS=OFF \
            -DVANTOREL_BUILD_BENCHMARKS=OFF -DVANTOREL_BUILD_TOOLS=OFF &&
        cmake --build build -j 2 &&
        cpack -G DEB --config build/CPackConfig.cmake -B "$2") >"$2.log" 2>&1; then
        tail -n 40 "$2.log" >&2
        echo "FAIL: the package could not be built in $1" >&2
        exit 1
    fi
}

first=$work/first/vantorel-1.0
second=$work/second/somewhere/else/src
copy "$first"
copy "$second"
find "$second" -exec touch -h -d '2001-02-03 04:05:06' {} +
build "$first" "$work/first-packages"
(umask 0002 && build "$second" "$work/second-packages")

for name in vantorel_1.0_amd64.deb vantorel-dbgsym_1.0_amd64.ddeb; do
    a=$work/first-packages/$name
    b=$work/second-packages/$name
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
[ $status -ne 0 ] ||
    echo "both builds gave the same packages ($(sha256sum "$work/first-packages/vantorel_1.0_amd64.deb" | cut -c1-16)...)"
exit $status
