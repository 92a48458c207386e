#!/usr/bin/env bash
# Sets the machine up, builds the programs and starts the launcher under Wine, which
# brings the game folder up to date and starts the client.
set -euo pipefail
source "$(dirname "$0")/env.sh"
"$ZELT_ROOT/tools/setup.sh"
zelt_configure
cmake --build "$ZELT_BUILD"
launcher=$(find "$ZELT_BUILD" -maxdepth 2 -name ZeltAU.exe | head -n 1)
if [ -z "$launcher" ]; then
	echo "Nothing to run yet: neither ZeltAU.exe nor Zelt.exe is built so far (see README.md)."
	exit 0
fi
exec wine "$launcher" "$@"
