// Sound effects: short, soft and tuned to one key (C major pentatonic) so that overlapping
// effects never clash. Written as RIFF/WAV under the names the game plays.
#include "Studio.h"
#include "Synth.h"

namespace {

void save(Studio& s, const char* name, Track& t, double peak = 0.7) {
    fadeEdges(t, 0.0005, 0.01);
    normalise(t, peak);
    s.saveBytes(name, wavBytes(t));
}

} // namespace

void writeSounds(Studio& s) {
    {
        // lifting a ball: a round bubbly blip upwards
        Track t(0.16);
        sweep(t, 0, 0.09, 330, 880, 0.8);
        sweep(t, 0.012, 0.07, 660, 1500, 0.18);
        reverb(t, 0.15, 0.5);
        save(s, "pop.mp3", t, 0.6);
    }
    {
        // a ball settling into a stand: glassy tick with a soft body
        Track t(0.2);
        tone(t, 0, 1568, 0.6, {{1, 1, 0.035}, {2.42, 0.4, 0.02}, {4.1, 0.15, 0.012}});
        tone(t, 0, 196, 0.7, {{1, 1, 0.03}, {2, 0.3, 0.02}});
        noise(t, 0, 0.012, 0.25, 5000, 0.001, 3);
        reverb(t, 0.12, 0.5);
        save(s, "put.mp3", t, 0.55);
    }
    {
        // button press: a small wood block
        Track t(0.14);
        tone(t, 0, 784, 0.9, {{1, 1, 0.028}, {2.57, 0.35, 0.014}, {4.53, 0.12, 0.008}});
        noise(t, 0, 0.008, 0.35, 3000, 0.0008, 5);
        save(s, "tap wood level.mp3", t, 0.6);
    }
    {
        // undo: two soft bells stepping down
        Track t(0.8);
        bell(t, 0, noteFreq(88), 0.5, 0.18);
        bell(t, 0.09, noteFreq(83), 0.6, 0.25);
        reverb(t, 0.3);
        save(s, "hint.mp3", t, 0.55);
    }
    {
        // a stand completed: a sparkle of high pentatonic bells over a breath of air
        Track t(0.9);
        const int notes[8] = {84, 88, 91, 93, 96, 91, 98, 100};
        for (int i = 0; i < 8; ++i) bell(t, 0.035 * i, noteFreq(notes[i]), 0.35 - i * 0.02, 0.12);
        noise(t, 0, 0.35, 0.08, 6000, 0.05, 9);
        reverb(t, 0.3);
        save(s, "particle.mp3", t, 0.6);
    }
    {
        // level solved: a rising arpeggio that opens into a warm chord
        Track t(2.4);
        const int arp[4] = {72, 76, 79, 84};
        for (int i = 0; i < 4; ++i) pluck(t, 0.11 * i, noteFreq(arp[i]), 0.5, 0.3);
        for (int n : {72, 76, 79, 84, 88}) bell(t, 0.46, noteFreq(n), 0.28, 0.6);
        for (int n : {48, 60}) pad(t, 0.42, 0.8, noteFreq(n), 0.18, 0.05, 0.9);
        reverb(t, 0.35);
        save(s, "level_complete.mp3", t, 0.7);
    }
    {
        // reward collected: bright two-note coin
        Track t(0.6);
        tone(t, 0, noteFreq(83), 0.5, {{1, 1, 0.05}, {3, 0.25, 0.03}}, 0.002, 0.07);
        tone(t, 0.07, noteFreq(88), 0.55, {{1, 1, 0.16}, {3, 0.25, 0.08}, {5, 0.08, 0.04}});
        reverb(t, 0.2);
        save(s, "collect.mp3", t, 0.6);
    }
    {
        // coins flying to the counter: a whoosh with a trickle of clinks
        Track t(0.9);
        noise(t, 0, 0.5, 0.25, 2500, 0.25, 11);
        const int clinks[7] = {91, 96, 93, 98, 95, 100, 96};
        for (int i = 0; i < 7; ++i) bell(t, 0.18 + 0.05 * i, noteFreq(clinks[i]), 0.22, 0.06);
        reverb(t, 0.25);
        save(s, "coin go effect.mp3", t, 0.55);
    }
    {
        // coins counted in: quick bright run up
        Track t(0.9);
        const int run[5] = {79, 83, 86, 91, 95};
        for (int i = 0; i < 5; ++i) bell(t, 0.05 * i, noteFreq(run[i]), 0.35, 0.1 + 0.04 * i);
        reverb(t, 0.3);
        save(s, "buy_dressup_coin.mp3", t, 0.6);
    }
    {
        // popup opening: a soft upward bloom
        Track t(0.35);
        sweep(t, 0, 0.16, 260, 780, 0.6);
        sweep(t, 0.05, 0.16, 390, 1170, 0.35);
        reverb(t, 0.25, 0.7);
        save(s, "pop open 2.mp3", t, 0.5);
    }
    {
        // popup closing: the same bloom falling
        Track t(0.3);
        sweep(t, 0, 0.15, 820, 300, 0.6);
        sweep(t, 0.03, 0.12, 1230, 450, 0.25);
        reverb(t, 0.2, 0.7);
        save(s, "pop back.mp3", t, 0.5);
    }
}
