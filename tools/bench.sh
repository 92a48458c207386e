#!/usr/bin/env bash
# Builds and runs a benchmark program under Wine on a private Xvfb display with the real
# Direct3D device, like tools/dev-test.sh runs the tests. It prints its timings and the
# ratios against a baseline measured in the same run.
# Usage: tools/bench.sh [NAME [ARGS...]]   (NAME defaults to TextBench; TextBench takes
# 50, 300 or 1000 to measure one scene only; SceneBench measures the 3D scene render;
# PathBench the path finder against a textbook A*)
set -euo pipefail
source "$(dirname "$0")/env.sh"
bench=${1:-TextBench}
shift || true
"$ZELT_ROOT/tools/setup.sh" >/dev/null
zelt_configure -DZELT_WERROR=ON
cmake --build "$ZELT_BUILD" --target "$bench"
export ZELT_SHARED_WINESERVER=1
trap zelt_stop_display EXIT
zelt_start_display
wine "$ZELT_BUILD/tools/bench/$bench.exe" "$@" </dev/null
