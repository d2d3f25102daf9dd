// A small synthesiser for the game's sounds: tones, sweeps, noise, a room reverb and a WAV
// writer. Buffers are mono floats at a given sample rate.
#pragma once

#include <string>
#include <vector>

struct Track {
    int rate = 44100;
    std::vector<float> samples;

    explicit Track(double seconds, int sampleRate = 44100);
    size_t at(double seconds) const { return static_cast<size_t>(seconds * rate); }
};

// A tone of summed partials (ratio, relative gain, decay in seconds) with a short attack.
struct Partial {
    double ratio, gain, decay;
};
void tone(Track& t, double start, double freq, double gain, const std::vector<Partial>& partials,
          double attack = 0.004, double length = 0);
// Plucked, bell and wood timbres built on tone().
void pluck(Track& t, double start, double freq, double gain, double decay);
void bell(Track& t, double start, double freq, double gain, double decay);
// Sine whose pitch glides exponentially from f0 to f1 over `dur`.
void sweep(Track& t, double start, double dur, double f0, double f1, double gain);
// Held note with slow attack and release (chorused triangle-like sine stack).
void pad(Track& t, double start, double dur, double freq, double gain, double attack,
         double release);
// Low-passed noise shaped by an attack/decay envelope.
void noise(Track& t, double start, double dur, double gain, double cutoff, double attack,
           unsigned seed);

void reverb(Track& t, double wet, double size = 1.0);
// Adds everything past `loopSeconds` onto the start and cuts there, so the end flows into the
// beginning without a gap when the track loops.
void foldLoop(Track& t, double loopSeconds);
void fadeEdges(Track& t, double in, double out);
// Scales so the loudest sample reaches `peak` (0..1).
void normalise(Track& t, double peak);
// RIFF/WAV bytes, 16-bit PCM mono.
std::string wavBytes(const Track& t);

double noteFreq(int midi);
