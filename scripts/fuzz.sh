#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the fuzz targets (clang, libFuzzer, ASan and UBSan) and runs each for the given
# number of seconds (default 60), one after the other, from its seeds in fuzz/corpus/ and
# what earlier runs found (build/fuzz/corpus/). Inputs that break something are kept in
# build/fuzz/findings/; the run fails when there is one.
#
#   bash scripts/fuzz.sh [SECONDS] [TARGET...]
# TARGET is registry_text, server_record, codepage or picture; all of them by default.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-60}
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(registry_text server_record codepage picture)

bash scripts/install-deps.sh
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$(nproc)"

export QT_QPA_PLATFORM=offscreen
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$(mktemp -d)}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
findings=build/fuzz/findings
mkdir -p "$findings"

failed=()
for target in "${targets[@]}"; do
    corpus=build/fuzz/corpus/$target
    mkdir -p "$corpus"
    echo "=== fuzz_$target for ${seconds}s"
    if ! "build/fuzz/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=20 \
        -artifact_prefix="$findings/$target-" -print_final_stats=1 \
        "$corpus" "fuzz/corpus/$target" 2>"build/fuzz/$target.log"; then
        tail -n 40 "build/fuzz/$target.log" >&2
        failed+=("$target")
    else
        grep -E '^(Done|stat::number_of_executed_units)' "build/fuzz/$target.log" || true
    fi
done

if [ ${#failed[@]} -gt 0 ]; then
    echo "Broken by fuzzing: ${failed[*]}; the inputs are in $findings/, the logs in build/fuzz/" >&2
    exit 1
fi
