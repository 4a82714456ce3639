#!/usr/bin/env bash
# Rebuilds the game's sound clips in content/Sounds/ from nothing but sox's synthesiser, so every
# clip can be regenerated, tweaked and reviewed as text.
#
#   tools/make_sounds.sh            writes content/Sounds/*.wav and prints their levels
#   tools/make_sounds.sh OUTDIR     writes the clips to OUTDIR instead
#
# All clips are mono, 16-bit PCM at 22050 Hz. They are loudness-matched: each is scaled so that
# its RMS level is TARGET_RMS_DB, unless that would push its peak above PEAK_CAP_DB, in which case
# the peak sets the gain (short percussive clips land a little under the RMS target). The mix
# between cues is then the catalogue's business (its volume column), not the files'.
#
# sox runs in repeatable mode (-R) without dither (-D), so a rebuild gives the same bytes.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
out=${1:-$root/content/Sounds}
RATE=22050
TARGET_RMS_DB=-20
PEAK_CAP_DB=-3

command -v sox >/dev/null || { echo "make_sounds: sox is not installed (apt-get install sox)" >&2; exit 1; }
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

SOX=(sox -R -D -V1)
FMT=(-r "$RATE" -c 1 -b 16 -e signed-integer)

# synth NAME LENGTH SYNTH-ARGS... [: EFFECTS...]: one raw sound made from silence.
synth() {
    local name=$1 len=$2; shift 2
    local gen=() fx=()
    while (($#)) && [[ $1 != ":" ]]; do gen+=("$1"); shift; done
    (($#)) && shift
    fx=("$@")
    "${SOX[@]}" -n "${FMT[@]}" "$work/$name.wav" synth "$len" "${gen[@]}" "${fx[@]}"
}
# join OUT IN.wav...: one after the other, into OUT.wav.
join() { local o=$1; shift; "${SOX[@]}" "${@/#/$work/}" "$work/$o.wav"; }
# mix OUT IN.wav...: on top of each other, into OUT.wav (sox scales each input by 1/n).
mix() { local o=$1; shift; "${SOX[@]}" -m "${@/#/$work/}" "$work/$o.wav"; }

stat_of() { "${SOX[@]}" "$1" -n stat 2>&1 | awk -v k="$2" '$0 ~ k {print $NF}'; }

# finish NAME FILE: loudness-match a raw sound and write it to the content folder.
finish() {
    local raw=$work/$1.wav dest=$out/$2 rms peak gain
    rms=$(stat_of "$raw" "RMS +amplitude")
    peak=$(stat_of "$raw" "Maximum amplitude")
    local minpeak
    minpeak=$(stat_of "$raw" "Minimum amplitude")
    gain=$(awk -v r="$rms" -v p="$peak" -v m="$minpeak" -v t="$TARGET_RMS_DB" -v c="$PEAK_CAP_DB" 'BEGIN {
        if (m < 0) m = -m; if (m > p) p = m;
        g1 = t - 20 * log(r) / log(10); g2 = c - 20 * log(p) / log(10);
        printf "%.3f", (g1 < g2 ? g1 : g2) }')
    "${SOX[@]}" "$raw" "${FMT[@]}" "$dest" gain "$gain"
}

# ---------------------------------------------------------------- cues

# Coin: the classic two-step pickup chime, B5 then a ringing E6.
synth coin1 0.07 sine 987.77 synth 0.07 triangle mix 1975.53 : fade t 0.002 0.07 0.015
synth coin2 0.32 sine 1318.51 synth 0.32 triangle mix 2637.02 : fade q 0.002 0.32 0.29
join coin_raw coin1.wav coin2.wav
finish coin_raw Coin.wav

# Firework: a rising whistle, then a low boom with crackle decaying over it.
synth fw_whistle 0.45 sine 700-2400 : tremolo 28 30 fade t 0.04 0.45 0.06 vol 0.5
synth fw_boom 1.0 brownnoise synth 1.0 sine mix 70-40 : lowpass 900 fade l 0.004 1.0 0.97
synth fw_crackle 1.0 whitenoise synth 1.0 square amod 23 : sinc 3000-8000 fade l 0.06 1.0 0.9 vol 0.35
mix fw_burst fw_boom.wav fw_crackle.wav
join fw_raw fw_whistle.wav fw_burst.wav
finish fw_raw Firework.wav

# Win: a bright rising arpeggio, C5 E5 G5, landing on a C major chord.
for n in 523.25 659.25 783.99; do
    synth "win_$n" 0.12 triangle "$n" synth 0.12 sine mix "$(awk -v f="$n" 'BEGIN{print f*2}')" : fade t 0.004 0.12 0.03
done
synth win_chord 0.65 triangle 1046.50 synth 0.65 sine mix 659.25 synth 0.65 sine mix 783.99 : fade q 0.004 0.65 0.55
join win_raw win_523.25.wav win_659.25.wav win_783.99.wav win_chord.wav
finish win_raw Win.wav

# Lose: a sad descending trombone, G4 F#4 F4, ending on a wobbling E4.
for n in 392.00 369.99 349.23; do
    synth "lose_$n" 0.24 sawtooth "$n" : lowpass 1400 fade t 0.02 0.24 0.04
done
synth lose_end 0.7 sawtooth 329.63 : lowpass 1200 tremolo 6 45 fade t 0.02 0.7 0.35
join lose_raw lose_392.00.wav lose_369.99.wav lose_349.23.wav lose_end.wav
finish lose_raw Lose.wav

# Collision: a hull bumping a hull, a dull wooden thud with a short knock on top.
synth col_thud 0.28 sine 130-45 : fade q 0.001 0.28 0.26
synth col_knock 0.28 brownnoise synth 0.28 sine mix 240 : lowpass 1200 fade q 0.001 0.28 0.25
mix col_raw col_thud.wav col_knock.wav
finish col_raw Collision.wav

# BoatMove1: a quick swoosh of water as a boat sets off.
synth move1_raw 0.55 pinknoise : sinc 300-1600 fade h 0.18 0.55 0.35
finish move1_raw BoatMove1.wav

# BoatMove2: a heavier wash with an outboard burble under it.
synth move2_wash 0.7 brownnoise : sinc 150-900 fade h 0.15 0.7 0.45
synth move2_motor 0.7 square 60 synth 0.7 sine amod 14 : lowpass 500 fade h 0.15 0.7 0.45
mix move2_raw move2_wash.wav move2_motor.wav
finish move2_raw BoatMove2.wav

# ---------------------------------------------------------------- boats

# Horn: a ship's horn, a low open fifth (D3 + A3), reedy, with a soft attack.
synth horn_raw 0.9 sawtooth 146.83 synth 0.9 sawtooth mix 220.00 : lowpass 900 lowpass 1400 fade t 0.06 0.9 0.25
finish horn_raw Horn.wav

# Engine: an idling motor, a chugging low square, loopable (whole chug cycles, soft ends).
synth engine_raw 1.0 square 55 synth 1.0 sine amod 12 : lowpass 450 fade t 0.01 1.0 0.01
finish engine_raw Engine.wav

# ---------------------------------------------------------------- music

# Music: an eight-second harbour jig at 120 beats per minute in C major, four bars (C F G C),
# plucked melody in quarter notes over a root-fifth bass in half notes. Every note fades in and
# out on its own, so the loop point is as clean as any note boundary.
note() {  # note NAME LENGTH FREQ TIMBRE
    synth "$1" "$2" "$4" "$3" : fade t 0.005 "$2" 0.06
}
i=0
melody=()
for f in 659.25 783.99 1046.50 783.99  880.00 698.46 880.00 1046.50  987.77 783.99 587.33 783.99  1046.50 783.99 659.25 523.25; do
    note "mel_$i" 0.5 "$f" pluck; melody+=("mel_$i.wav"); i=$((i + 1))
done
i=0
bass=()
for f in 130.81 98.00  87.31 130.81  98.00 146.83  130.81 98.00; do
    note "bass_$i" 1.0 "$f" triangle; bass+=("bass_$i.wav"); i=$((i + 1))
done
join melody "${melody[@]}"
join bass "${bass[@]}"
mix music_raw melody.wav bass.wav
finish music_raw Music.wav

# ---------------------------------------------------------------- report
printf '%-14s %8s %6s %10s %10s\n' clip seconds rate "peak dBFS" "RMS dBFS"
for f in "$out"/*.wav; do
    len=$(soxi -D "$f")
    rate=$(soxi -r "$f")
    peak=$(stat_of "$f" "Maximum amplitude")
    minp=$(stat_of "$f" "Minimum amplitude")
    rms=$(stat_of "$f" "RMS +amplitude")
    awk -v n="$(basename "$f")" -v l="$len" -v r="$rate" -v p="$peak" -v m="$minp" -v s="$rms" 'BEGIN {
        if (m < 0) m = -m; if (m > p) p = m;
        printf "%-14s %8.3f %6d %10.1f %10.1f\n", n, l, r, 20*log(p)/log(10), 20*log(s)/log(10) }'
done
