#!/usr/bin/env bash
# Brings a Debian 12 machine to the state the build and the tests need: packages, the
# third-party libraries built for mingw (cached under .cache/, keyed by version) and a
# Wine prefix of the project's own. Safe to run again: a second run only checks.
set -euo pipefail

ROOT=$(cd "$(dirname "$0")/.." && pwd)
CACHE="$ROOT/.cache"
TP="$CACHE/thirdparty"
mkdir -p "$TP"

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

log() { printf '[setup] %s\n' "$*"; }

# --- packages --------------------------------------------------------------
PACKAGES=(
	g++-mingw-w64-i686-posix binutils-mingw-w64-i686 libz-mingw-w64-dev
	wine wine32:i386 libgl1:i386 libglx-mesa0:i386 libgl1-mesa-dri:i386
	xvfb xauth fonts-nanum fonts-nanum-coding
	cmake ninja-build python3 googletest dpkg-dev lame
)
missing=()
for p in "${PACKAGES[@]}"; do
	dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
	log "installing: ${missing[*]}"
	if ! dpkg --print-foreign-architectures | grep -qx i386; then
		$SUDO dpkg --add-architecture i386
	fi
	$SUDO apt-get update -q
	DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# --- third-party sources ---------------------------------------------------
JPEG_VER=2.1.5
PNG_VER=1.6.39
ZLIB_VER=1.2.13
TOOLCHAIN="$ROOT/cmake/mingw-i686.cmake"
SYSROOT=/usr/i686-w64-mingw32

fetch_sources() {
	local src="$TP/src"
	if [ -d "$src/libjpeg-turbo-$JPEG_VER" ] && [ -d "$src/libpng1.6-$PNG_VER" ] && [ -d "$src/zlib-$ZLIB_VER.dfsg" ]; then
		return
	fi
	# apt-get source needs deb-src entries: copy the machine's own deb entries of the
	# release (their URIs, suite and Signed-By) when it has none.
	local entry
	entry=$(python3 "$ROOT/tools/apt_deb_src.py") || { log "cannot add deb-src entries"; exit 1; }
	if [ -n "$entry" ]; then
		log "adding deb-src entries"
		printf '%s\n' "$entry" | $SUDO tee /etc/apt/sources.list.d/zelt-src.sources >/dev/null
		$SUDO apt-get update -q
	fi
	mkdir -p "$src"
	(cd "$src" && apt-get source -q --download-only libjpeg-turbo libpng1.6 zlib)
	(cd "$src" && for d in *.dsc; do dpkg-source --no-check -x "$d" >/dev/null; done)
	# dpkg-source names folders after the upstream version
	[ -d "$src/libjpeg-turbo-$JPEG_VER" ] || { log "libjpeg-turbo $JPEG_VER not found"; exit 1; }
	[ -d "$src/libpng1.6-$PNG_VER" ] || { log "libpng $PNG_VER not found"; exit 1; }
	[ -d "$src/zlib-$ZLIB_VER.dfsg" ] || { log "zlib $ZLIB_VER not found"; exit 1; }
}

build_jpeg() {
	local out="$TP/libjpeg-turbo-$JPEG_VER"
	[ -f "$out/lib/libjpeg.a" ] && return
	log "building libjpeg-turbo $JPEG_VER"
	cmake -S "$TP/src/libjpeg-turbo-$JPEG_VER" -B "$TP/build-jpeg" -G Ninja \
		-DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN" -DCMAKE_BUILD_TYPE=Release \
		-Wno-dev -DCMAKE_INSTALL_PREFIX="$out" -DWITH_SIMD=OFF -DENABLE_SHARED=OFF -DWITH_TURBOJPEG=OFF >/dev/null
	cmake --build "$TP/build-jpeg" --target install >/dev/null
}

build_png() {
	local out="$TP/libpng-$PNG_VER"
	[ -f "$out/lib/libpng.a" ] && return
	log "building libpng $PNG_VER"
	cmake -S "$TP/src/libpng1.6-$PNG_VER" -B "$TP/build-png" -G Ninja \
		-DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN" -DCMAKE_BUILD_TYPE=Release \
		-Wno-dev -DCMAKE_INSTALL_PREFIX="$out" -DPNG_SHARED=OFF -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
		-DZLIB_LIBRARY="$SYSROOT/lib/libz.a" -DZLIB_INCLUDE_DIR="$SYSROOT/include" >/dev/null
	cmake --build "$TP/build-png" --target install >/dev/null
	# libpng's install names the archive after its version; give it the plain name too
	[ -f "$out/lib/libpng.a" ] || cp "$out"/lib/libpng16*.a "$out/lib/libpng.a"
}

build_minizip() {
	local out="$TP/minizip-$ZLIB_VER"
	[ -f "$out/lib/libminizip.a" ] && return
	log "building minizip $ZLIB_VER"
	local mz="$TP/src/zlib-$ZLIB_VER.dfsg/contrib/minizip"
	local obj="$TP/build-minizip"
	rm -rf "$obj" && mkdir -p "$obj" "$out/lib" "$out/include/minizip"
	for f in ioapi unzip iowin32; do
		i686-w64-mingw32-gcc-posix -O2 -c "$mz/$f.c" -o "$obj/$f.o"
	done
	i686-w64-mingw32-ar rcs "$out/lib/libminizip.a" "$obj"/*.o
	cp "$mz/ioapi.h" "$mz/unzip.h" "$mz/iowin32.h" "$out/include/minizip/"
}

fetch_sources
build_jpeg
build_png
build_minizip

# --- Wine prefix -----------------------------------------------------------
export WINEPREFIX="$CACHE/wine"
export WINEARCH=win32
export WINEDEBUG=-all
# The ready marker holds the version of the prefix's settings: a prefix made by an older
# setup gets the settings added since (every step below may run again).
PREFIX_SETTINGS=2
READY="$WINEPREFIX/.zelt-ready"
fresh=0
if [ ! -f "$READY" ]; then
	log "creating the Wine prefix"
	rm -rf "$WINEPREFIX"
	wineboot -i >/dev/null 2>&1 || true
	wineserver -w
	fresh=1
fi
if [ "$(cat "$READY" 2>/dev/null)" != "$PREFIX_SETTINGS" ]; then
	log "setting up the Wine prefix"
	wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null 2>&1
	wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v '굴림체' /d NanumGothicCoding /f >/dev/null 2>&1
	wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v '굴림' /d NanumGothic /f >/dev/null 2>&1
	# The faces of message boxes, dialogs and the login window's server list (Tahoma, and
	# Microsoft Sans Serif) have no Hangul: link them to the Korean font so that Korean
	# texts do not show as empty boxes. (Wine's own links name Windows fonts absent here.)
	for face in Tahoma 'Microsoft Sans Serif'; do
		wine reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontLink\SystemLink' /v "$face" \
			/t REG_MULTI_SZ /d 'NanumGothic.ttf,NanumGothic' /f >/dev/null 2>&1
	done
	# Without a window manager (Xvfb) Wine waits about 2 s whenever a managed top-level
	# window goes away; unmanaged windows close at once.
	wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
	# A new prefix's registry is written out before it is used. An older prefix may have a
	# persistent wineserver of a running test session, which never ends: it keeps the
	# values and writes them out itself.
	if [ "$fresh" = 1 ]; then wineserver -w; fi
	echo "$PREFIX_SETTINGS" > "$READY"
fi
log "ready"
