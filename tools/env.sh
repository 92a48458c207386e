# Sourced by the build and test scripts: where things live and how Wine is run.
ZELT_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
ZELT_BUILD=${ZELT_BUILD_DIR:-$ZELT_ROOT/build}
export WINEPREFIX="$ZELT_ROOT/.cache/wine"
export WINEARCH=win32
export WINEDEBUG=-all
export ALSA_CONFIG_PATH="$ZELT_ROOT/tools/alsa-null.conf"

# A checkout may keep its own configure options, one per line, in .cache/cmake-args (for
# example -DCMAKE_BUILD_TYPE=Release and -DZELT_DEBUG_INFO=OFF where disk is short).
zelt_configure() {
	local extra=()
	if [ -f "$ZELT_ROOT/.cache/cmake-args" ]; then mapfile -t extra < "$ZELT_ROOT/.cache/cmake-args"; fi
	cmake -S "$ZELT_ROOT" -B "$ZELT_BUILD" -G Ninja \
		-DCMAKE_TOOLCHAIN_FILE="$ZELT_ROOT/cmake/mingw-i686.cmake" "${extra[@]}" "$@" >/dev/null
}

# Starts Xvfb on a free display with the 1024x768 mode the client's device needs, and a
# persistent wineserver, both stopped by zelt_stop_display.
zelt_start_display() {
	local n
	for n in $(seq 90 140); do
		if [ ! -e "/tmp/.X$n-lock" ] && [ ! -e "/tmp/.X11-unix/X$n" ]; then break; fi
	done
	Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
	ZELT_XVFB_PID=$!
	export DISPLAY=":$n"
	for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$n" ] && break; sleep 0.1; done
	wineserver -p 2>/dev/null || true  # already running for another run of the same prefix
	# Wine's helper processes (services, explorer) start with the first program and would
	# inherit the pipes of whichever test started them, keeping ctest waiting: start them
	# here with their output going nowhere.
	wine cmd /c exit </dev/null >/dev/null 2>&1 || true
}

zelt_stop_display() {
	# Several runs may share the prefix while working on separate areas: only a full run
	# stops the wineserver.
	if [ -z "${ZELT_SHARED_WINESERVER:-}" ]; then wineserver -k 2>/dev/null || true; fi
	if [ -n "${ZELT_XVFB_PID:-}" ]; then kill "$ZELT_XVFB_PID" 2>/dev/null || true; fi
}
