#!/usr/bin/env bash
# Builds and runs the benchmark programs under Wine on a private Xvfb display, with the
# real Direct3D device. Each prints its timings and ratios against a baseline measured in
# the same run. Usage: tools/bench.sh [NAME...] (default: every benchmark, now TextBench)
set -euo pipefail
source "$(dirname "$0")/env.sh"
benches=("$@")
if [ ${#benches[@]} -eq 0 ]; then benches=(TextBench); fi
"$ZELT_ROOT/tools/setup.sh" >/dev/null
zelt_configure -DZELT_WERROR=ON
cmake --build "$ZELT_BUILD" --target "${benches[@]}"
export ZELT_SHARED_WINESERVER=1
trap zelt_stop_display EXIT
zelt_start_display
for bench in "${benches[@]}"; do
	wine "$ZELT_BUILD/tools/bench/$bench.exe" </dev/null
done
