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
if ! ctest --output-on-failure -j "$(nproc)" "$@"; then
	# Now and then a test program under Wine crashes at its exit after every one of its tests
	# has passed, on a loaded machine only (never reproduced alone). The failed programs run
	# once more, one at a time, and the run fails only when one of them fails again.
	echo "Running the failed tests once more, one at a time:"
	ctest --output-on-failure --rerun-failed
fi
