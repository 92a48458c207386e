#!/usr/bin/env bash
# Runs the fuzz drivers of tests/fuzz long: each over COUNT inputs (or only the driver
# named, e.g. Bmp or zipnames), with a generator seed from FUZZ_SEED or the clock, under a
# virtual display like tools/dev-test.sh. Failing inputs are saved in build/fuzz-failures;
# hand one to its driver again to reproduce it (build/tests/fuzz/Fuzz<Name>.exe FILE).
# Usage: tools/fuzz.sh COUNT [DRIVER] [harness options...]
set -euo pipefail
source "$(dirname "$0")/env.sh"
count=${1:?usage: fuzz.sh COUNT [DRIVER] [harness options...]}
shift
only=""
if [ $# -gt 0 ] && [ "${1#--}" = "$1" ]; then only=$1; shift; fi
drivers=(Frames Json Strings Bmp Tga Tex Msk UpdateList ZipNames Zip WordFilter)
if [ -n "$only" ]; then
	match=""
	for d in "${drivers[@]}"; do
		if [ "${d,,}" = "${only,,}" ]; then match=$d; fi
	done
	if [ -z "$match" ]; then echo "no fuzz driver named $only (drivers: ${drivers[*]})"; exit 2; fi
	drivers=("$match")
fi
seed=${FUZZ_SEED:-$(date +%s)}

"$ZELT_ROOT/tools/setup.sh" >/dev/null
zelt_configure -DZELT_WERROR=ON
cmake --build "$ZELT_BUILD" --target fuzz_seeds "${drivers[@]/#/Fuzz}"
export ZELT_SHARED_WINESERVER=1
trap zelt_stop_display EXIT
zelt_start_display

failed=()
for d in "${drivers[@]}"; do
	echo "== Fuzz$d: $count inputs, generator seed $seed"
	# Drivers that make their inputs from nothing (WordFilter) have no seed folder.
	seeds=()
	[ -d "$ZELT_BUILD/tests/fuzz/seeds/${d,,}" ] && seeds=(--seeds "$ZELT_BUILD/tests/fuzz/seeds/${d,,}")
	if ! wine "$ZELT_BUILD/tests/fuzz/Fuzz$d.exe" --runs "$count" --seed "$seed" \
		"${seeds[@]}" --out "$ZELT_BUILD/fuzz-failures" "$@"; then
		failed+=("$d")
	fi
done
if [ ${#failed[@]} -gt 0 ]; then
	echo "fuzz failures in: ${failed[*]} (inputs in $ZELT_BUILD/fuzz-failures)"
	exit 1
fi
echo "fuzz: no failure in ${#drivers[@]} driver(s)"
