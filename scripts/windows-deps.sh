#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Cross-builds, once, the static libraries the Windows build links that Debian does not
# package for mingw-w64, into build/windows-deps/install: libjpeg-turbo from Debian's source
# package and GoogleTest from /usr/src/googletest. Quick when they are there.
#
# The source package is fetched with an apt configuration of our own (a deb-src twin of the
# machine's Debian entry, lists and cache under build/windows-deps/apt): the system's
# sources and lists are never touched.
set -euo pipefail
cd "$(dirname "$0")/.."

deps=$PWD/build/windows-deps
install=$deps/install
toolchain=$PWD/cmake/mingw-w64-i686.cmake
jobs=$(nproc)
launcher=()
if command -v ccache >/dev/null; then
    launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi

# What a library was built from and with: a change to either builds it again.
built_from() {
    cat "$toolchain"
    echo "$1"
}
is_built() {
    [ -f "$deps/$1.done" ] && [ "$(cat "$deps/$1.done")" = "$(built_from "$2")" ]
}
mark_built() {
    built_from "$2" >"$deps/$1.done"
}

cross_build() { # NAME SOURCE [CMAKE OPTIONS...]
    local name=$1 source=$2
    shift 2
    rm -rf "$deps/build-$name"
    cmake -S "$source" -B "$deps/build-$name" -G Ninja -Wno-dev \
        -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_INSTALL_PREFIX="$install" "${launcher[@]}" "$@" >"$deps/build-$name.log"
    cmake --build "$deps/build-$name" -j "$jobs" >>"$deps/build-$name.log"
    cmake --install "$deps/build-$name" >>"$deps/build-$name.log"
    rm -rf "$deps/build-$name"
}

mkdir -p "$deps"

# GoogleTest: the version of the installed sources decides.
gtest_version=$(dpkg-query -W -f='${Version}' googletest)
if ! is_built googletest "$gtest_version"; then
    echo "Cross-building GoogleTest $gtest_version for Windows"
    cross_build googletest /usr/src/googletest -DBUILD_GMOCK=OFF -DINSTALL_GTEST=ON
    mark_built googletest "$gtest_version"
fi

# libjpeg-turbo: the version of the machine's own libjpeg-turbo decides, so both builds
# decode with the same code.
jpeg_version=$(dpkg-query -W -f='${source:Version}' libjpeg62-turbo-dev)
if ! is_built libjpeg-turbo "$jpeg_version"; then
    echo "Fetching and cross-building libjpeg-turbo $jpeg_version for Windows"
    apt_dir=$deps/apt
    rm -rf "$apt_dir"
    mkdir -p "$apt_dir/sources.list.d" "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
    # The machine's Debian entries, as source entries (deb822 files and one-line lists).
    for sources in /etc/apt/sources.list.d/*.sources; do
        [ -e "$sources" ] || continue
        grep -qi 'debian' "$sources" || continue
        sed 's/^Types:.*/Types: deb-src/' "$sources" >"$apt_dir/sources.list.d/$(basename "$sources")"
    done
    for list in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
        [ -e "$list" ] || continue
        grep -E '^deb[[:space:]].*debian' "$list" | sed 's/^deb[[:space:]]/deb-src /' \
            >>"$apt_dir/sources.list.d/machine.list" || true
    done
    cat >"$apt_dir/apt.conf" <<CONF
Dir::Etc::SourceList "/dev/null";
Dir::Etc::SourceParts "$apt_dir/sources.list.d";
Dir::State::Lists "$apt_dir/lists";
Dir::Cache "$apt_dir/cache";
APT::Sandbox::User "root";
CONF
    export APT_CONFIG=$apt_dir/apt.conf
    apt-get update -q >"$deps/apt-update.log"
    rm -rf "$deps/src-jpeg"
    mkdir -p "$deps/src-jpeg"
    (cd "$deps/src-jpeg" && apt-get source -q "libjpeg-turbo=$jpeg_version" >"$deps/apt-source.log")
    unset APT_CONFIG
    source=$(find "$deps/src-jpeg" -mindepth 1 -maxdepth 1 -type d -name 'libjpeg-turbo-*' | head -n 1)
    [ -n "$source" ] || { echo "apt-get source unpacked no libjpeg-turbo" >&2; exit 1; }
    # No SIMD: nasm is not installed, and the decode is the same without it.
    cross_build libjpeg-turbo "$source" -DENABLE_SHARED=OFF -DENABLE_STATIC=ON \
        -DWITH_SIMD=OFF -DWITH_TURBOJPEG=OFF
    rm -rf "$deps/src-jpeg" "$apt_dir"
    mark_built libjpeg-turbo "$jpeg_version"
fi
