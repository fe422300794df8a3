#!/usr/bin/env bash
# Makes the sound fuzz targets' seed corpus: small valid WAV files (sox, and
# one with an odd-sized fmt chunk), small Ogg Vorbis files (oggenc), and small
# Theora files from the test generator.
# Usage: make_corpus.sh <make_theora program>
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
theora=${1:?usage: make_corpus.sh <path of the built make_theora>}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
wav=$here/corpus/wav
conv=$here/corpus/ogg_converter
dec=$here/corpus/ogg_decoder
rm -rf "$wav" "$conv" "$dec"
mkdir -p "$wav" "$conv" "$dec"

sox -n -r 22050 -b 16 -c 2 "$wav/stereo16.wav" synth 0.01 sine 440
sox -n -r 11025 -b 8 -c 1 "$wav/mono8.wav" synth 0.02 sine 440
python3 - "$wav/oddfmt.wav" <<'PY'
import struct, sys
fmt = struct.pack('<HHIIHH', 1, 1, 8000, 16000, 2, 16) + b'\0'
pcm = bytes(range(32))
body = b'WAVE' + b'fmt ' + struct.pack('<I', len(fmt)) + fmt + b'data' + struct.pack('<I', len(pcm)) + pcm
open(sys.argv[1], 'wb').write(b'RIFF' + struct.pack('<I', len(body)) + body)
PY

sox -n -r 8000 -b 16 -c 1 "$work/mono.wav" synth 0.05 sine 440
sox -n -r 22050 -b 16 -c 2 "$work/stereo.wav" synth 0.05 sine 440 sine 660
oggenc -Q -q 0 -o "$conv/mono.ogg" "$work/mono.wav"
oggenc -Q -q 0 -o "$conv/stereo.ogg" "$work/stereo.wav"
cp "$conv/mono.ogg" "$dec/vorbis.ogg"
"$theora" "$dec/theora.ogg" 2 24 1 420 16 16
"$theora" "$dec/theora_vorbis.ogg" 2 24 1 420 16 16 audio
