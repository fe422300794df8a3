#!/usr/bin/env bash
# Synthesises the interface sounds and the install music of the external
# resources with sox and encodes the Ogg ones with oggenc. Some sounds are
# kept only as Ogg Vorbis: the launcher converts those when a ".wav" name
# is asked for. The results are committed beside this script.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
out="$here/sounds"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$out" "$here/slideshow"
rate=(-r 44100 -c 2 -b 16)

wav() { sox -n "${rate[@]}" "$out/$1.wav" "${@:2}"; }
oggto() { local name=$1 dest=$2; shift 2; sox -n "${rate[@]}" "$work/$name.wav" "$@"; oggenc -Q -q 3 -o "$dest" "$work/$name.wav"; }

# a soft metallic tick when the cursor enters a button
wav Hover synth 0.07 sine 2200 sine 3300 fade q 0.002 0.07 0.06 gain -14
# a muted stone click when a button is pressed
wav PageLink synth 0.12 pluck 520 pluck 780 fade q 0.001 0.12 0.1 gain -8
# a short breath of wind when the licence page opens
wav Eula synth 0.6 pinknoise lowpass 1200 fade q 0.15 0.6 0.35 gain -16
# two bright blips before the browser opens a page
wav ExternalLink synth 0.09 sine 1320 : synth 0.11 sine 1760 fade q 0.003 0.11 0.08 gain -12
# a failed install: a low falling horn
wav InstallFailed synth 1.4 sawtooth 220-110 lowpass 900 tremolo 5 40 fade q 0.05 1.4 0.6 gain -12
# kept only as Ogg Vorbis: start-up swell, install begun, install complete
oggto Startup "$out/Startup.ogg" synth 2.2 sine 146.8 sine 220 sine 293.7 fade q 0.6 2.2 1.0 reverb 40 gain -10
oggto BeginInstall "$out/BeginInstall.ogg" synth 1.1 square 196-392 lowpass 1500 fade q 0.05 1.1 0.5 reverb 30 gain -14
oggto InstallComplete "$out/InstallComplete.ogg" synth 2.5 pluck 261.6 pluck 329.6 pluck 392 pluck 523.3 \
  delay 0 0.08 0.16 0.24 fade q 0.01 2.5 1.2 reverb 50 gain -8
# the install music: a slow drone in D under a wandering pad, 24 seconds
sox -n "${rate[@]}" "$work/drone.wav" synth 24 sine 73.4 sine 110 tremolo 0.2 30 lowpass 600 gain -12
sox -n "${rate[@]}" "$work/pad.wav" synth 6 sine 293.7 synth 6 sine mix 349.2 : synth 6 sine 261.6 synth 6 sine mix 329.6 : \
  synth 6 sine 220 synth 6 sine mix 293.7 : synth 6 sine 246.9 synth 6 sine mix 311.1 fade q 1.5 24 1.5 reverb 70 gain -20
sox -m "$work/drone.wav" "$work/pad.wav" "$work/loop.wav" fade q 0.5 24 0.5 norm -3
oggenc -Q -q 2 -o "$here/slideshow/InstallLoop.ogg" "$work/loop.wav"
