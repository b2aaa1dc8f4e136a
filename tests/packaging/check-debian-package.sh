#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the Debian package from the build tree with CPack into a temporary folder and checks
# its control fields, that the program in it is stripped with its symbols in the debug
# package, hardened and free of the build folder's name, and that lintian finds no errors
# and no warnings.
#   check-debian-package.sh BUILD_DIR PROGRAM_DIR
set -euo pipefail
build=$1
program=usr/$2/vantorel

out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
if ! log=$(cpack -G DEB --config "$build/CPackConfig.cmake" -B "$out" 2>&1); then
    echo "$log" >&2
    echo "FAIL: cpack could not build the package" >&2
    exit 1
fi
status=0
fail() {
    echo "FAIL: $*" >&2
    status=1
}

shopt -s nullglob
debs=("$out"/vantorel_1.0_*.deb)
dbgsyms=("$out"/vantorel-dbgsym_1.0_*.ddeb)
if [ ${#debs[@]} -ne 1 ] || [ ${#dbgsyms[@]} -ne 1 ]; then
    ls -l "$out" >&2
    echo "FAIL: expected one package and one debug-symbol package" >&2
    exit 1
fi
deb=${debs[0]}
dbgsym=${dbgsyms[0]}

field() { dpkg-deb --field "$deb" "$1"; }
[ "$(field Package)" = vantorel ] || fail "Package is '$(field Package)'"
[ "$(field Version)" = 1.0 ] || fail "Version is '$(field Version)'"
[ "$(field Section)" = games ] || fail "Section is '$(field Section)'"
[ -n "$(field Maintainer)" ] || fail "no Maintainer"
depends=", $(field Depends),"
for needed in wine libc6 libqt6widgets6 libjpeg62-turbo; do
    [[ $depends == *", $needed "* || $depends == *", $needed,"* ]] ||
        fail "Depends lacks $needed: $(field Depends)"
done
[ "$(field Recommends)" = wine32 ] || fail "Recommends is '$(field Recommends)'"
# The description as written: what the game needs, the command line, nothing mangled.
description=$(field Description)
for part in "StarCraft" "32-bit Wine (wine32)" "dpkg --add-architecture i386" "--choose NAME"; do
    [[ $description == *"$part"* ]] || fail "the description lacks '$part': $description"
done
[[ $description != *";"*";"*";"* ]] || fail "the description is mangled: $description"

tree=$out/tree
mkdir -p "$tree/main" "$tree/dbgsym"
dpkg-deb --extract "$deb" "$tree/main"
dpkg-deb --extract "$dbgsym" "$tree/dbgsym"
description=$(file -b "$tree/main/$program")
[[ $description == *", stripped"* ]] || fail "the program is not stripped: $description"
build_id=$(readelf -n "$tree/main/$program" | sed -n 's/.*Build ID: //p')
symbols_file=$tree/dbgsym/usr/lib/debug/.build-id/${build_id:0:2}/${build_id:2}.debug
if [ -z "$build_id" ] || ! readelf -S "$symbols_file" 2>/dev/null | grep -q '\.debug_info'; then
    fail "the debug package holds no symbols for build id '$build_id'"
fi

# Debian's hardening, as hardening-check sees it in the program: position-independent, its
# relocations read-only and bound at start, a stack protector, fortified functions.
elf=$tree/main/$program
readelf -h "$elf" | grep -q 'Type: *DYN' || fail "the program is not position-independent"
readelf -l "$elf" | grep -q GNU_RELRO || fail "the program has no read-only relocations"
readelf -d "$elf" | grep -Eq 'FLAGS.*(BIND_NOW| NOW)' || fail "the program is not bound at start (-z now)"
symbols=$(readelf --dyn-syms -W "$elf")
grep -q '__stack_chk_fail' <<<"$symbols" || fail "the program has no stack protector"
grep -Eq '__[a-z_]+_chk@' <<<"$symbols" || fail "the program calls no fortified function"
# And no trace of where it was built.
if grep -aqF "$(cd "$build" && pwd)" "$elf" "$symbols_file" 2>/dev/null; then
    fail "the program or its symbols name the build folder"
fi

# Lintian reads only .deb files; the debug package is checked under that name. No error and
# no warning; of the pedantic and informational tags, none about hardening.
cp "$dbgsym" "$out/vantorel-dbgsym.deb"
lintian_status=0
report=$(lintian --tag-display-limit 0 --display-info --pedantic "$deb" "$out/vantorel-dbgsym.deb" 2>&1) ||
    lintian_status=$?
echo "$report"
if [ $lintian_status -ne 0 ] || grep -Eq '^[EW]:' <<<"$report"; then
    fail "lintian reports errors or warnings (status $lintian_status)"
fi
if grep -q 'hardening-' <<<"$report"; then
    fail "lintian finds the program not hardened"
fi
exit $status
