// "Backstory", the looping background music: 30 s of calm, soft chords with a music-box
// arpeggio, folded so that its end flows into its start.
#include "Studio.h"
#include "Synth.h"

namespace {

constexpr double kBeat = 60.0 / 96; // 96 beats a minute
constexpr int kBars = 12;           // four beats a bar: 30 s
constexpr int kRate = 22050;

struct Chord {
    int root;     // bass note (MIDI)
    int tones[4]; // pad and arpeggio notes
};

// F  Am  Dm  Bb | F  Am  Bb  C | Dm  Bb  F  C  -> back to F
const Chord kChords[kBars] = {
    {41, {65, 69, 72, 76}}, {45, {64, 69, 72, 76}}, {38, {62, 65, 69, 72}}, {46, {62, 65, 70, 74}},
    {41, {65, 69, 72, 76}}, {45, {64, 69, 72, 76}}, {46, {62, 65, 70, 74}}, {48, {64, 67, 72, 76}},
    {38, {62, 65, 69, 74}}, {46, {62, 65, 70, 77}}, {41, {65, 69, 72, 77}}, {48, {64, 67, 70, 72}},
};

// Melody, in bars 5 to 12: (bar, beat, MIDI note); sparse and in the F major pentatonic.
const double kMelody[][3] = {
    {4, 0, 81}, {4, 1.5, 79}, {4, 2, 77},  {5, 0, 76},  {5, 2.5, 74}, {6, 0, 77},
    {6, 2, 79}, {7, 0, 81},   {7, 3, 79},  {8, 0, 77},  {8, 1.5, 76}, {8, 2, 74},
    {9, 0, 74}, {9, 2, 77},   {10, 0, 76}, {10, 2, 72}, {11, 0, 72},  {11, 2, 74},
};

} // namespace

void writeMusic(Studio& s) {
    double bar = 4 * kBeat, length = kBars * bar;
    Track t(length + 4.0, kRate);
    for (int b = 0; b < kBars; ++b) {
        const Chord& c = kChords[b];
        double t0 = b * bar;
        for (int n : c.tones) pad(t, t0, bar, noteFreq(n - 12), 0.05, 0.7, 1.2);
        pluck(t, t0, noteFreq(c.root), 0.32, 0.9);
        pluck(t, t0 + 2 * kBeat, noteFreq(c.root + 7), 0.2, 0.7);
        // music box: eighth notes walking the chord up and back
        const int order[8] = {0, 1, 2, 3, 2, 1, 2, 1};
        for (int k = 0; k < 8; ++k) {
            int n = c.tones[order[(k + b) % 8]] + 12;
            double g = (k % 2 == 0 ? 0.09 : 0.06);
            bell(t, t0 + k * kBeat / 2, noteFreq(n), g, 0.35);
        }
    }
    for (auto& m : kMelody)
        pluck(t, (m[0] * 4 + m[1]) * kBeat, noteFreq(static_cast<int>(m[2])), 0.16, 0.8);
    reverb(t, 0.35, 1.3);
    foldLoop(t, length);
    // The game plays it at a fifth of full volume, so it is mastered near full scale.
    normalise(t, 0.89);
    s.saveBytes("Backstory.mp3", wavBytes(t));
}
