#!/usr/bin/env bash
# Lays out a demo game folder, starts the local fake update and download servers (unless
# told to use real ones) and starts the launcher in that folder under Wine (natively when
# run on Windows through a POSIX shell). The launcher updates the folder from the servers and
# its Start button starts the client with the hand-off.
#
# Usage: tools/demo.sh [--folder DIR] [--real-servers HOST] [--no-launch]
#   --folder DIR         the game folder (default: $ZELT_BUILD/demo-game)
#   --real-servers HOST  write HOST as the update server and start no fake server
#   --no-launch          lay out the folder and start the fakes, but do not start ZeltAU
# Expects the programs built (tools/run.sh builds them first). The client's data files come
# from the client's own generator when there is one (tools/make_demo_data.sh FOLDER).
set -euo pipefail
source "$(dirname "$0")/env.sh"

folder="$ZELT_BUILD/demo-game"
real_host=""
launch=1
while [ $# -gt 0 ]; do
	case "$1" in
	--folder) folder=$2; shift 2 ;;
	--real-servers) real_host=$2; shift 2 ;;
	--no-launch) launch=0; shift ;;
	*) echo "unknown option $1" >&2; exit 2 ;;
	esac
done

find_program() { find "$ZELT_BUILD" -maxdepth 3 -name "$1" -type f | head -n 1; }
launcher=$(find_program ZeltAU.exe)
client=$(find_program Zelt.exe)
if [ -z "$launcher" ]; then echo "ZeltAU.exe is not built yet (run tools/run.sh)" >&2; exit 1; fi

# The game folder: the launcher beside the client and the client's data.
mkdir -p "$folder"
cp -f "$launcher" "$folder/ZeltAU.exe"
if [ -n "$client" ]; then
	cp -f "$client" "$folder/Zelt.exe"
else
	# Until the client is built, a stand-in plays its side of the hand-off.
	cp -f "$(find_program ZeltHandoffProbe.exe)" "$folder/Zelt.exe"
	echo "Zelt.exe is not built yet: the hand-off probe stands in for it (see handoff_probe.txt)."
fi
if [ -x "$ZELT_ROOT/tools/make_demo_data.sh" ]; then "$ZELT_ROOT/tools/make_demo_data.sh" "$folder"; fi

host=${real_host:-127.0.0.1}
printf '[Update]\r\nUpdateServerHost=%s\r\n' "$host" > "$folder/ZeltAU.ini"

if [ -z "$real_host" ]; then
	# What the fake servers offer: a note to download, a folder to create and a patch archive.
	served="$ZELT_BUILD/demo-server"
	rm -rf "$served"
	mkdir -p "$served"
	printf 'Zelt demo update\r\n' > "$served/notes.txt"
	python3 - "$served" <<'PY'
import sys, zipfile
with zipfile.ZipFile(sys.argv[1] + "/demo.zip", "w") as z:
    z.writestr("demo/", "")
    z.writestr("demo/patched.txt", "installed by the demo update\r\n")
PY
	cat > "$served/routes.json" <<JSON
{"/files/notes.txt": {"body_file": "$served/notes.txt"},
 "/patch/demo.zip": {"body_file": "$served/demo.zip"}}
JSON
	python3 "$ZELT_ROOT/tools/fake_http_server.py" --routes "$served/routes.json" --log "$served/http.log" \
		--lifetime 300 </dev/null >/dev/null 2>&1 &
	for _ in $(seq 50); do grep -q listening "$served/http.log" 2>/dev/null && break; sleep 0.1; done
	port=$(sed -n 's/.*"port": \([0-9]*\).*/\1/p' "$served/http.log" | head -n 1)
	cat > "$served/script.json" <<JSON
{"download_server": "127.0.0.1:$port",
 "lines": ["1 files/notes.txt 1 0 \\\\", "2 downloads 2 0 \\\\", "3 patch/demo.zip 6 0 \\\\", "-1"],
 "lifetime": 300}
JSON
	python3 "$ZELT_ROOT/tools/fake_update_server.py" --script "$served/script.json" --log "$served/update.log" \
		</dev/null >/dev/null 2>&1 &
	for _ in $(seq 50); do grep -q listening "$served/update.log" 2>/dev/null && break; sleep 0.1; done
	echo "Fake servers: update 127.0.0.1:5006, download 127.0.0.1:$port (logs in $served)."
fi

echo "Game folder: $folder"
if [ "$launch" = 1 ]; then
	cd "$folder"
	case "$(uname -s)" in
	MINGW* | MSYS* | CYGWIN*) exec ./ZeltAU.exe ;;
	*) exec wine ZeltAU.exe ;;
	esac
fi
