#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs what is missing, builds Vantorel and starts it on the player's Wine prefix
# ($WINEPREFIX, or ~/.wine).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake --preset default >/dev/null
cmake --build --preset default -j "$(nproc)"

exec build/default/app/vantorel
