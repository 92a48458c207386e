#!/usr/bin/env bash
# For working on one area: builds only the test executables whose names match REGEX
# (tests/Core/Util/Md5_test.cpp is Core_Util_Md5_test) and runs them.
# Usage: ZELT_BUILD_DIR=build-mine tools/dev-test.sh REGEX [ctest args...]
set -euo pipefail
source "$(dirname "$0")/env.sh"
regex=${1:?usage: dev-test.sh REGEX}
shift
"$ZELT_ROOT/tools/setup.sh" >/dev/null
zelt_configure -DZELT_WERROR=ON
mapfile -t targets < <(ninja -C "$ZELT_BUILD" -t targets all | sed -n 's/^\(tests\/\)\?\([A-Za-z0-9_]*_test\)\.exe:.*/\2/p' | grep -E "$regex" | sort -u)
if [ ${#targets[@]} -eq 0 ]; then echo "no test target matches $regex"; exit 1; fi
cmake --build "$ZELT_BUILD" --target "${targets[@]}"
export ZELT_SHARED_WINESERVER=1
trap zelt_stop_display EXIT
zelt_start_display
cd "$ZELT_BUILD"
ctest --output-on-failure -R "$regex" "$@"
