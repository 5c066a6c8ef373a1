#!/bin/sh
# Synthesises the game's five sound effects with sox.
#
#   tools/make_sounds.sh [BUNDLE_DIR]      (default: bundle/ beside tools/)
#
# Everything is built from sine, square, saw and noise generators; nothing is
# sampled.  sox runs with -R so its noise generator repeats and the files come
# out byte for byte the same on every run.  22.05 kHz mono 16-bit keeps each
# file small; the player resamples as needed.
set -eu

here=$(cd "$(dirname "$0")" && pwd)
out=${1:-$here/../bundle}/Resources
mkdir -p "$out"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT INT TERM

SOX="sox -R --no-show-progress"
FMT="-r 22050 -c 1 -b 16"

# sox writes a comment chunk naming itself unless told otherwise
aiff() { $SOX "$1" --comment "" -t aiff "$2"; }

# --- gunshots: a sharp noise crack on top of a low body thump, then a tail
# of filtered noise standing in for the room.
shot() { # name length crack_hp body_hz tail_gain
  name=$1 len=$2 hp=$3 body=$4 tail=$5
  $SOX -n $FMT "$tmp/crack.wav" synth "$len" whitenoise gain -10 highpass "$hp" fade l 0 "$len" "$(echo "$len" | awk '{print $1*0.94}')" gain -1
  $SOX -n $FMT "$tmp/body.wav" synth "$len" sine "$body:$(echo "$body" | awk '{print $1*0.45}')" fade q 0.002 "$len" "$(echo "$len" | awk '{print $1*0.97}')" gain -3
  $SOX -n $FMT "$tmp/tail.wav" synth "$len" brownnoise lowpass 900 fade l 0.01 "$len" "$(echo "$len" | awk '{print $1*0.95}')" gain "$tail"
  $SOX -m "$tmp/crack.wav" "$tmp/body.wav" "$tmp/tail.wav" $FMT "$tmp/shot.wav" \
    overdrive 12 reverb 25 50 60 gain -n -1
  aiff "$tmp/shot.wav" "$out/$name"
}

# rifle: bigger, lower and longer than the handgun
shot rifle.aif 0.75 1800 95 -12
# handgun: short and snappy
shot pistol.aif 0.42 2600 150 -16

# --- police siren: two rising-and-falling wails on a bright square wave,
# slightly detuned against a sine so it sounds like a horn, not a beeper.
$SOX -n $FMT "$tmp/up.wav" synth 0.55 square 640:1250 synth 0.55 sine amod 8 40 fade q 0.012 -0 0.012
$SOX -n $FMT "$tmp/down.wav" synth 0.55 square 1250:640 synth 0.55 sine amod 8 40 fade q 0.012 -0 0.012
$SOX "$tmp/up.wav" "$tmp/down.wav" "$tmp/up.wav" "$tmp/down.wav" $FMT "$tmp/siren.wav" \
  gain -6 lowpass 3200 highpass 300 fade q 0.05 -0 0.15 gain -n -3
aiff "$tmp/siren.wav" "$out/police.aif"

# --- cash register: the drawer's clunk, then the bell ("ka-ching"):
# a few inharmonic partials that ring out over a second.
$SOX -n $FMT "$tmp/ka.wav" synth 0.09 brownnoise lowpass 1400 fade q 0.002 0.09 0.07 gain -4
$SOX -n $FMT "$tmp/click.wav" synth 0.03 whitenoise gain -8 highpass 3000 fade q 0 0.03 0.028 gain -10
$SOX -n $FMT "$tmp/bell1.wav" synth 1.1 sine 2093 fade q 0.003 1.1 1.05 gain -9
$SOX -n $FMT "$tmp/bell2.wav" synth 1.1 sine 2637 fade q 0.003 1.1 1.08 gain -11
$SOX -n $FMT "$tmp/bell3.wav" synth 1.1 sine 5441 fade q 0.003 0.6 0.58 gain -18
$SOX -n $FMT "$tmp/bell4.wav" synth 1.1 sine 3136 fade q 0.003 0.9 0.87 gain -14
$SOX -m "$tmp/bell1.wav" "$tmp/bell2.wav" "$tmp/bell3.wav" "$tmp/bell4.wav" $FMT "$tmp/bell.wav" \
  tremolo 9 25 fade t 0 -0 0.9
$SOX -n $FMT "$tmp/gap.wav" trim 0 0.06
$SOX "$tmp/ka.wav" "$tmp/click.wav" "$tmp/gap.wav" "$tmp/bell.wav" $FMT "$tmp/reg.wav" \
  reverb 20 50 40 gain -n -2
aiff "$tmp/reg.wav" "$out/cash register.aif"

# --- boosted car: the starter's whine, the engine catching and revving
# up and back, built from a low sawtooth with a harmonic and some grit.
$SOX -n $FMT "$tmp/starter.wav" synth 0.35 sawtooth 38:52 synth 0.35 sine amod 17 60 gain -10
$SOX -n $FMT "$tmp/rev1.wav" synth 0.7 sawtooth 55:150 synth 0.7 square amod 30:80 50
$SOX -n $FMT "$tmp/rev2.wav" synth 0.55 sawtooth 150:95 synth 0.55 square amod 80:55 50
$SOX -n $FMT "$tmp/rev3.wav" synth 0.6 sawtooth 95:180 synth 0.6 square amod 55:95 50
$SOX "$tmp/rev1.wav" "$tmp/rev2.wav" "$tmp/rev3.wav" $FMT "$tmp/revs.wav" fade q 0.03 -0 0.25
$SOX -n $FMT "$tmp/grit.wav" synth 1.85 brownnoise lowpass 500 gain -16
$SOX -m "$tmp/revs.wav" "$tmp/grit.wav" $FMT "$tmp/engine.wav" overdrive 18 gain -6 lowpass 2200 bass +4
$SOX "$tmp/starter.wav" "$tmp/engine.wav" $FMT "$tmp/car.wav" gain -n -2
aiff "$tmp/car.wav" "$out/boostcar.aif"

ls -l "$out"/*.aif
