#!/bin/sh
# Encodes a WAVE file to MP3 for the music tests (Debian's lame encoder). The tests run
# under Wine and cannot wait for a Unix process, so the result is written under a
# temporary name and renamed when complete: the test waits for OUT to appear.
# Usage: make-test-mp3.sh IN.wav OUT.mp3 [BITRATE_KBPS]
set -e
in=$1
out=$2
rate=${3:-64}
lame --quiet -b "$rate" "$in" "$out.part"
mv "$out.part" "$out"
