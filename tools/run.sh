#!/usr/bin/env bash
# Sets the machine up, builds the programs, lays out a demo game folder, starts the local
# fake update, download, name and game servers and starts the launcher under Wine, which
# brings the folder up to date; its Start button starts the client, which logs in with any
# id and password and opens its game window.
set -euo pipefail
source "$(dirname "$0")/env.sh"
"$ZELT_ROOT/tools/setup.sh"
zelt_configure
cmake --build "$ZELT_BUILD"
# A demo game folder updated by the local fake servers (options: see tools/demo.sh).
exec "$ZELT_ROOT/tools/demo.sh" "$@"
