#!/usr/bin/env bash
# Synthesises the sound tests' media into the folder given: tones with sox,
# Ogg Vorbis files with oggenc, a chained file of two rates, and a binary Qt
# resource file (uncompressed, as the sound system needs) holding them.
# Usage: make_test_sounds.sh <output folder> <rcc program>
set -euo pipefail
out=$1
rcc=${2:-rcc}
mkdir -p "$out/media"
cd "$out/media"

# Interface sounds: 16-bit PCM WAV.
sox -n -r 22050 -b 16 -c 2 Tone.wav synth 1.0 sine 440 vol 0.5
sox -n -r 22050 -b 16 -c 2 Hover.wav synth 0.6 sine 660 vol 0.5
sox -n -r 22050 -b 16 -c 1 Loop.wav synth 0.5 sine 550 vol 0.5
# Music and converter inputs.
sox -n -r 44100 -b 16 -c 2 music.wav synth 3.0 sine 330 sine 495 vol 0.5
oggenc -Q -q 4 -o Music.ogg music.wav
sox -n -r 22050 -b 16 -c 1 mono.wav synth 0.5 sine 440 vol 0.5
oggenc -Q -q 3 -o Mono22050.ogg mono.wav
sox -n -r 11025 -b 16 -c 1 mono11.wav synth 0.3 sine 440 vol 0.5
oggenc -Q -q 3 -o Mono11025.ogg mono11.wav
sox -n -r 44100 -b 16 -c 2 stereo.wav synth 1.5 sine 300 sine 700 vol 0.5
oggenc -Q -q 5 -o Stereo44100.ogg stereo.wav
cat Mono22050.ogg Mono11025.ogg >Chained.ogg
sox -n -r 22050 -b 16 -c 6 six.wav synth 0.2 sine 440 vol 0.5
oggenc -Q -q 2 -o Surround.ogg six.wav
# A compressed interface sound: only Converted.ogg exists, no Converted.wav.
sox -n -r 22050 -b 16 -c 2 converted.wav synth 0.4 sine 880 vol 0.5
oggenc -Q -q 4 -o Converted.ogg converted.wav
# Not a sound at all.
printf 'not a wave file at all' >Broken.wav
printf 'OggS but not really' >Broken.ogg
rm -f music.wav mono.wav mono11.wav stereo.wav converted.wav six.wav

{
  echo '<RCC><qresource prefix="/">'
  for f in Tone.wav Hover.wav Loop.wav Music.ogg Mono22050.ogg Stereo44100.ogg Chained.ogg Converted.ogg \
           Broken.wav Broken.ogg; do
    echo "  <file>$f</file>"
  done
  # Seventeen names for one sound: more sounds than there are slots.
  for i in $(seq 0 16); do
    echo "  <file alias=\"Slot$i.wav\">Loop.wav</file>"
  done
  echo '</qresource></RCC>'
} >sounds.qrc
"$rcc" -binary -no-compress sounds.qrc -o ../sounds.rcc
