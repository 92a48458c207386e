#!/usr/bin/env bash
# Sets the machine up, builds everything with warnings as errors, and runs every test
# through Wine under a virtual display. Extra arguments go to ctest.
set -euo pipefail
source "$(dirname "$0")/env.sh"
"$ZELT_ROOT/tools/setup.sh"
zelt_configure -DZELT_WERROR=ON
cmake --build "$ZELT_BUILD"
trap zelt_stop_display EXIT
zelt_start_display
cd "$ZELT_BUILD"
ctest --output-on-failure -j "$(nproc)" "$@"
