#!/usr/bin/env bash
# Makes the music-like test signals of tests/audio_capture/data with sox: 4 s each, mono
# 16-bit at 22.05 kHz (small files; the analysis takes any rate). They stand for what the
# audio lighting is set against: a drum loop (kick, snare and hats at 120 bpm), a chord
# progression (C, Am, F, G with their overtones) and a speech-like signal (a voiced buzz
# whose pitch and formant move, in syllables with gaps). Run it again only to change them;
# the tests read the files kept in the tree.
set -euo pipefail
out="$(cd "$(dirname "$0")/.." && pwd)/tests/audio_capture/data"
mkdir -p "$out"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
fmt=(-r 22050 -c 1 -b 16)

# Drums: one 0.5 s beat (kick on it, hat on the off-beat, snare every second beat).
sox -n "${fmt[@]}" "$tmp/kick.wav" synth 0.15 sine 110-45 fade 0 0.15 0.12 gain -3
sox -n "${fmt[@]}" "$tmp/snare.wav" synth 0.12 whitenoise fade 0 0.12 0.1 \
    highpass 1200 gain -6
sox -n "${fmt[@]}" "$tmp/hat.wav" synth 0.04 whitenoise highpass 7000 fade 0 0.04 0.03 gain -12
sox -n "${fmt[@]}" "$tmp/rest.wav" trim 0 0.25
sox "$tmp/kick.wav" "$tmp/rest.wav" "$tmp/hat.wav" "$tmp/beat_a.wav" pad 0 0.1 trim 0 0.5
sox -m "$tmp/beat_a.wav" "$tmp/snare.wav" "$tmp/beat_b.wav" trim 0 0.5
sox "$tmp/beat_a.wav" "$tmp/beat_b.wav" "$tmp/bar.wav"
sox "$tmp/bar.wav" "$out/drum_loop.wav" repeat 3 norm -6

# Chords: one second each, three voices of a plucked tone with a decay.
chord() { # name, three frequencies
  sox -n "${fmt[@]}" "$tmp/$1.wav" synth 1 pluck "$2" pluck "$3" pluck "$4" remix - \
      fade 0 1 0.2
}
chord c 261.6 329.6 392.0
chord am 220.0 261.6 329.6
chord f 174.6 220.0 261.6
chord g 196.0 246.9 293.7
sox "$tmp/c.wav" "$tmp/am.wav" "$tmp/f.wav" "$tmp/g.wav" "$out/chords.wav" norm -6

# Speech-like: syllables of a sawtooth buzz gliding in pitch through a moving band-pass
# (a formant), 0.2 s each with short gaps.
syllable() { # name, pitch glide, formant
  sox -n "${fmt[@]}" "$tmp/$1.wav" synth 0.2 sawtooth "$2" bandpass "$3" 400 \
      fade 0.02 0.2 0.05 pad 0 0.08
}
syllable s1 120-150 700
syllable s2 150-110 1200
syllable s3 130-140 500
syllable s4 140-100 2200
sox "$tmp/s1.wav" "$tmp/s2.wav" "$tmp/s3.wav" "$tmp/s4.wav" "$tmp/word.wav"
sox "$tmp/word.wav" "$tmp/word.wav" "$tmp/rest.wav" "$tmp/phrase.wav"
sox "$tmp/phrase.wav" "$out/speech.wav" repeat 2 trim 0 4 norm -6
ls -l "$out"
