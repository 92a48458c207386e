#!/usr/bin/env bash
# Lays out a demo game folder, starts the local fake servers (unless told to use real ones)
# and starts the launcher in that folder under Wine (natively when run on Windows through a
# POSIX shell). The launcher updates the folder from the fake update and download servers
# and its Start button starts the client with the hand-off; the client logs in to the fake
# name server with any id and password, is sent on to the fake game server and opens its
# game window. The fakes end when the client does (or when this script is stopped).
#
# Usage: tools/demo.sh [--folder DIR] [--real-servers HOST] [--name-server-port PORT] [--no-launch]
#                      [--demo-map] [--battle]
#   --folder DIR              the game folder (default: $ZELT_BUILD/demo-game)
#   --real-servers HOST       write HOST as the update server and start no fake server
#   --name-server-port PORT   the name server's port in the demo's server list (default
#                             7000); the game server listens on the next port
#   --no-launch               lay out the folder and start the fakes, but do not start
#                             ZeltAU; the fakes then stop by themselves after 5 minutes
#   --demo-map                the client opens the demo map (tools/demo_data.py) after the
#                             login instead of channel select (ZELT_DEMO_MAP=demo)
#   --battle                  the game server is tools/battle_game_server.json: a few seconds
#                             after the lobby it starts the scripted battle on the demo map
# Expects the programs built (tools/run.sh builds them first). The client's data files come
# from the client's own generator when there is one (tools/make_demo_data.sh FOLDER).
set -euo pipefail
source "$(dirname "$0")/env.sh"

folder="$ZELT_BUILD/demo-game"
real_host=""
launch=1
data_options=()
game_scenario="$ZELT_ROOT/tools/demo_game_server.json"
while [ $# -gt 0 ]; do
	case "$1" in
	--folder) folder=$2; shift 2 ;;
	--real-servers) real_host=$2; shift 2 ;;
	--name-server-port) data_options=(--name-server-port "$2"); shift 2 ;;
	--no-launch) launch=0; shift ;;
	--demo-map) export ZELT_DEMO_MAP=demo; shift ;;
	--battle) game_scenario="$ZELT_ROOT/tools/battle_game_server.json"; shift ;;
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
if [ -x "$ZELT_ROOT/tools/make_demo_data.sh" ]; then
	"$ZELT_ROOT/tools/make_demo_data.sh" "$folder" ${data_options[@]+"${data_options[@]}"}
fi

host=${real_host:-127.0.0.1}
printf '[Update]\r\nUpdateServerHost=%s\r\n' "$host" > "$folder/ZeltAU.ini"

# The fakes this script started, stopped by their ids when the demo ends.
fake_pids=()
stop_fakes() {
	local pid
	for pid in ${fake_pids[@]+"${fake_pids[@]}"}; do kill "$pid" 2>/dev/null || true; done
}
port_free() {
	python3 - "$1" <<'PY'
import socket, sys
s = socket.socket()
s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
try:
    s.bind(("127.0.0.1", int(sys.argv[1])))
except OSError:
    sys.exit(1)
PY
}
wait_listening() {
	for _ in $(seq 50); do grep -q listening "$1" 2>/dev/null && return 0; sleep 0.1; done
	echo "a fake server did not start (see $1)" >&2
	return 1
}

if [ -z "$real_host" ]; then
	served="$ZELT_BUILD/demo-server"
	netconfig="$folder/kvaro/netconfig.json"
	# The name servers listen on the ports of the demo's server list; the game server, to
	# which they send the client on, on the next port after them.
	read -r -a name_ports <<<"$(python3 -c 'import json, sys; print(" ".join(str(p) for p in json.load(open(sys.argv[1]))["ports"]))' "$netconfig")"
	if [ ${#name_ports[@]} -eq 0 ]; then echo "$netconfig names no port" >&2; exit 1; fi
	game_port=$(printf '%s\n' "${name_ports[@]}" | sort -n | tail -n 1)
	game_port=$((game_port + 1))
	for name_port in 5006 "${name_ports[@]}" "$game_port"; do
		if ! port_free "$name_port"; then
			echo "port $name_port on 127.0.0.1 is in use (another demo, a launcher test or another program);" \
				"stop it or choose other ports with --name-server-port" >&2
			exit 1
		fi
	done
	trap stop_fakes EXIT
	trap 'exit 130' INT TERM

	# What the fake update servers offer: a note to download, a folder to create and a patch archive.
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
	fake_pids+=($!)
	wait_listening "$served/http.log"
	download_port=$(sed -n 's/.*"port": \([0-9]*\).*/\1/p' "$served/http.log" | head -n 1)
	cat > "$served/script.json" <<JSON
{"download_server": "127.0.0.1:$download_port",
 "lines": ["1 files/notes.txt 1 0 \\\\", "2 downloads 2 0 \\\\", "3 patch/demo.zip 6 0 \\\\", "-1"],
 "lifetime": 300}
JSON
	python3 "$ZELT_ROOT/tools/fake_update_server.py" --script "$served/script.json" --log "$served/update.log" \
		</dev/null >/dev/null 2>&1 &
	fake_pids+=($!)
	wait_listening "$served/update.log"

	# The login road: any id and password are accepted. With the client running they live
	# as long as it does (at most an hour); without it, 5 minutes.
	lifetime=()
	if [ "$launch" = 0 ]; then lifetime=(--set lifetime=300); fi
	python3 "$ZELT_ROOT/tools/fake_game_server.py" --port "$game_port" --scenario "$game_scenario" \
		${lifetime[@]+"${lifetime[@]}"} --log "$served/game.log" </dev/null >/dev/null 2>&1 &
	fake_pids+=($!)
	wait_listening "$served/game.log"
	for name_port in "${name_ports[@]}"; do
		python3 "$ZELT_ROOT/tools/fake_name_server.py" --port "$name_port" --scenario "$ZELT_ROOT/tools/demo_name_server.json" \
			--set "redirect.port=$game_port" ${lifetime[@]+"${lifetime[@]}"} --log "$served/name-$name_port.log" \
			</dev/null >/dev/null 2>&1 &
		fake_pids+=($!)
		wait_listening "$served/name-$name_port.log"
	done
	echo "Fake servers on 127.0.0.1: update 5006, download $download_port, name ${name_ports[*]}, game $game_port (logs in $served)."
fi

echo "Game folder: $folder"
if [ "$launch" = 0 ]; then
	# Left running for their own bounded lifetime.
	trap - EXIT
	if [ ${#fake_pids[@]} -gt 0 ]; then echo "Fake server process ids: ${fake_pids[*]}"; fi
	exit 0
fi

# True while a client started from the game folder runs. The launcher ends once it has
# handed over to the client, so the demo lasts as long as the client does.
client_running() {
	case "$(uname -s)" in
	MINGW* | MSYS* | CYGWIN*)
		tasklist //FI "IMAGENAME eq Zelt.exe" 2>/dev/null | grep -qi 'zelt\.exe'
		;;
	*)
		# Wine names a program's process by the program's Windows path.
		local cmdline arg0
		for cmdline in /proc/[0-9]*/cmdline; do
			IFS= read -r -d "" arg0 2>/dev/null <"$cmdline" || continue
			[ "${arg0,,}" = "${client_path,,}" ] && return 0
		done
		return 1
		;;
	esac
}

cd "$folder"
case "$(uname -s)" in
MINGW* | MSYS* | CYGWIN*)
	./ZeltAU.exe || true
	;;
*)
	client_path="$(winepath -w "$PWD" 2>/dev/null)\\Zelt.exe"
	wine ZeltAU.exe || true
	;;
esac
while client_running; do sleep 1; done
