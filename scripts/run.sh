#!/usr/bin/env bash
# Installs what is missing, builds Vantorel and starts it on the player's Wine prefix
# ($WINEPREFIX, or ~/.wine).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake --preset default >/dev/null
cmake --build --preset default -j "$(nproc)"

program=build/default/app/vantorel
if [ ! -x "$program" ]; then
    echo "The Vantorel window is not built yet: only the catalogue and its tests exist." >&2
    exit 1
fi
exec "$program"
