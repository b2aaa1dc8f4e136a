#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Vantorel need, and only
# those that are missing, so that a second run is quick.
set -euo pipefail

packages=(
    cmake ninja-build g++ pkg-config
    libgtest-dev
    qt6-base-dev libgl-dev
    libjpeg62-turbo-dev
    wine wine64
    fonts-wine fonts-liberation
    desktop-file-utils appstream
    dpkg-dev lintian file binutils
)

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$package")
    fi
done

if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    sudo_cmd=()
    [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
    "${sudo_cmd[@]}" apt-get update -q
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
