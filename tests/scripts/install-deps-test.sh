#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs scripts/install-deps.sh, and the scripts that call it, against stand-ins for dpkg,
# apt-get, sudo and cmake that only record what they were asked to do. When we are root the
# scripts run as the user nobody, and always with a PATH of the stand-ins and a few plain
# tools, so nothing can be installed whatever goes wrong.
set -euo pipefail

source_dir=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"
# A copy, because the checkout may sit where nobody cannot go (/root).
mkdir "$work/project"
cp -r "$source_dir/scripts" "$work/project/"

tools=$work/tools
mkdir "$tools"
for tool in bash env grep id cat dirname mktemp nproc; do
    ln -s "$(command -v "$tool")" "$tools/$tool"
done
stand_in() {
    printf '#!/bin/bash\n%s\n' "$2" >"$1"
    chmod 755 "$1"
}
# Reports the packages in $FAKE_MISSING as not installed, the others as installed.
stand_in "$tools/dpkg-query" '
package=${!#}
for m in $FAKE_MISSING; do
    [ "$m" != "$package" ] || { echo "dpkg-query: no packages found matching $package" >&2; exit 1; }
done
printf "install ok installed"'
stand_in "$tools/dpkg" '
case $1 in
    --print-foreign-architectures) [ -z "$FAKE_FOREIGN" ] || echo "$FAKE_FOREIGN" ;;
    *) echo "${FAKE_VIA:+$FAKE_VIA }dpkg $*" >>"$FAKE_LOG" ;;
esac'
stand_in "$tools/apt-get" '
echo "${FAKE_VIA:+$FAKE_VIA }apt-get $*${DEBIAN_FRONTEND:+ [$DEBIAN_FRONTEND]}" >>"$FAKE_LOG"'
stand_in "$tools/cmake" 'echo "cmake $*" >>"$FAKE_LOG"'

failures=0
fail() {
    echo "FAIL ($name): $*" >&2
    failures=$((failures + 1))
}

# run NAME SCRIPT WHO MISSING FOREIGN: WHO is "user" (no sudo on the path), "sudo" (a sudo
# that works), "sudo-refuses" or "root". Leaves $status, $out, $err and $log.
run() {
    name=$1
    local script=$2 who=$3 missing=$4 foreign=$5
    local case_dir=$work/$name
    mkdir -m 777 "$case_dir" "$case_dir/bin"
    case $who in
        root) stand_in "$case_dir/bin/id" '[ "$1" = -u ] && echo 0 || exec '"$(command -v id)"' "$@"' ;;
        # Like the real one, it keeps none of the caller's environment.
        sudo) stand_in "$case_dir/bin/sudo" 'exec env -i PATH="$PATH" FAKE_LOG="$FAKE_LOG" FAKE_VIA=sudo "$@"' ;;
        sudo-refuses) stand_in "$case_dir/bin/sudo" 'echo "sudo: a terminal is required to read the password" >&2; exit 1' ;;
    esac
    touch "$case_dir/log" && chmod 666 "$case_dir/log"
    local as_nobody=()
    [ "$(id -u)" -ne 0 ] || as_nobody=(setpriv --reuid=65534 --regid=65534 --clear-groups)
    status=0
    cd "$case_dir"
    "${as_nobody[@]}" env -i PATH="$case_dir/bin:$tools" HOME="$case_dir" TMPDIR="$case_dir" \
        FAKE_MISSING="$missing" FAKE_FOREIGN="$foreign" FAKE_LOG="$case_dir/log" \
        bash "$work/project/scripts/$script" >"$case_dir/out" 2>"$case_dir/err" </dev/null ||
        status=$?
    out=$(cat "$case_dir/out")
    err=$(cat "$case_dir/err")
    log=$(cat "$case_dir/log")
}
expect_status() { [ "$status" -eq "$1" ] || fail "exit status $status, expected $1; stderr: $err"; }
expect_log() { [ "$log" = "$1" ] || fail "ran:"$'\n'"$log"$'\n'"expected:"$'\n'"$1"; }
expect_err() { [[ $err == *"$1"* ]] || fail "stderr lacks '$1':"$'\n'"$err"; }

all_missing="qt6-wayland wine32:i386"

run everything-there install-deps.sh user "" ""
expect_status 0
expect_log ""
[ -z "$out$err" ] || fail "said something: $out$err"

run no-sudo install-deps.sh user "cmake qt6-wayland" "i386"
expect_status 1
expect_log ""
expect_err "missing: cmake qt6-wayland"
expect_err "sudo is not available"
expect_err "su -c 'apt-get update && apt-get install --no-install-recommends cmake qt6-wayland'"

# The callers stop there too, before building anything.
for script in install-deps.sh run.sh test.sh; do
    run "no-sudo-no-i386-$script" "$script" user "$all_missing" ""
    expect_status 1
    expect_log ""
    expect_err "missing: qt6-wayland wine32:i386"
    expect_err "su -c 'dpkg --add-architecture i386 && apt-get update && apt-get install --no-install-recommends qt6-wayland wine32:i386'"
done

run sudo-refuses install-deps.sh sudo-refuses "qt6-wayland" ""
expect_status 1
expect_log ""
expect_err "sudo: a terminal is required"
expect_err "Installing them failed"
expect_err "su -c 'apt-get update && apt-get install --no-install-recommends qt6-wayland'"

expected_install="dpkg --add-architecture i386
apt-get update -q
apt-get install -y -q --no-install-recommends qt6-wayland wine32:i386 [noninteractive]"
run as-root install-deps.sh root "$all_missing" ""
expect_status 0
expect_log "$expected_install"

run through-sudo install-deps.sh sudo "$all_missing" ""
expect_status 0
expect_log "$(sed 's/^/sudo /' <<<"$expected_install")"

run i386-known install-deps.sh root "$all_missing" "i386"
expect_status 0
expect_log "$(tail -n 2 <<<"$expected_install")"

[ "$failures" -eq 0 ] || exit 1
echo "all cases passed"
