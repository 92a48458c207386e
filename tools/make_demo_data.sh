#!/bin/sh
# Lays out the client's demo data in the game folder $1 (see make_demo_data.py).
exec python3 "$(dirname "$0")/make_demo_data.py" "$@"
