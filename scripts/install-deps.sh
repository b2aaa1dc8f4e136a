#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the Debian packages that building, running and testing Vantorel need, and only
# those that are missing, so that a second run is quick.
set -euo pipefail

packages=(
    cmake ninja-build g++ pkg-config
    libgtest-dev
    qt6-base-dev libgl-dev qt6-wayland
    libjpeg62-turbo-dev
    # The command line's option parser and JSON writer, header-only.
    libcli11-dev nlohmann-json3-dev
    # The game is a 32-bit Windows program: wine64 alone cannot start it.
    wine wine64 wine32:i386
    fonts-wine fonts-liberation
    desktop-file-utils appstream
    dpkg-dev lintian file binutils
    # The manual page is made from the program's --help at build time, and its test reads it
    # with man; the reproducible-package test copies the tree git knows.
    help2man man-db git
    # The fuzz targets: clang, and its runtime libraries (libFuzzer, the sanitizers), which
    # clang only recommends.
    clang libclang-rt-14-dev
    # The start-up benchmark also times the window under a virtual X server, where the
    # packaging test reads the window's class.
    xvfb xauth x11-utils
    # The Windows build: the 32-bit mingw-w64 compiler and GoogleTest's sources (libjpeg-turbo
    # comes as Debian's source package, which dpkg-dev unpacks).
    g++-mingw-w64-i686 googletest
    # The Windows release zip (scripts/windows-release.sh).
    zip
)

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$package")
    fi
done
[ ${#missing[@]} -gt 0 ] || exit 0

# apt knows no i386 package until dpkg has that architecture.
add_i386=false
if [[ " ${missing[*]} " == *":i386 "* ]] && ! grep -qx i386 <<<"$(dpkg --print-foreign-architectures)"; then
    add_i386=true
fi

as_root_command="apt-get update && apt-get install --no-install-recommends ${missing[*]}"
if $add_i386; then
    as_root_command="dpkg --add-architecture i386 && $as_root_command"
fi

is_root=false
[ "$(id -u)" -ne 0 ] || is_root=true

cannot_install() {
    {
        echo "These Debian packages are missing: ${missing[*]}"
        if $is_root; then
            echo "$1 Install them with:"
            echo "    $as_root_command"
        else
            echo "$1 Install them with this command, which asks for root's password:"
            echo "    su -c '$as_root_command'"
        fi
        echo "and then run this again."
    } >&2
    exit 1
}

as_root=()
if ! $is_root; then
    command -v sudo >/dev/null || cannot_install "Installing them needs root, and sudo is not available."
    as_root=(sudo)
fi

install_missing() {
    if $add_i386; then
        "${as_root[@]}" dpkg --add-architecture i386 || return
    fi
    "${as_root[@]}" apt-get update -q || return
    # sudo clears the environment, so the setting goes on the command itself.
    "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive \
        apt-get install -y -q --no-install-recommends "${missing[@]}"
}

echo "Installing: ${missing[*]}"
install_missing || cannot_install "Installing them failed (see above)."
