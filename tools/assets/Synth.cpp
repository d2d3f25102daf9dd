/*
 * Sounds are built by adding generators into one mono float Track, then shaping the sum and
 * encoding it as WAV bytes. Each generator mixes onto what is already there, from t.at(start)
 * until its own length or the track's end, so notes may overlap but a track made too short cuts
 * them off. The later steps change the whole buffer in place. Reverb and foldLoop can raise the
 * level, so normalise belongs after them; wavBytes clips whatever still exceeds full scale.
 */
#include "Synth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

// The extra sample keeps at(seconds) a valid index: one second at 44100 Hz gives 44101 samples,
// the last being number 44100.
Track::Track(double seconds, int sampleRate)
    : rate(sampleRate), samples(static_cast<size_t>(seconds * sampleRate) + 1, 0.0f) {}

// Equal temperament around note 69 at 440 Hz; twelve steps double the frequency, so note 81 gives
// 880 Hz.
double noteFreq(int midi) {
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

namespace {

// A sine that advances by rotation, with an exponential decay applied as a factor: the same as
// sin() and exp() per sample, far cheaper for long notes.
struct Phasor {
    double c, s, re = 0, im = 0, amp, decay;
    // decaySeconds is the time in which the level falls to 1/e, about 37%. Zero or less gives a
    // factor of 1, a steady level, which pad() uses for its held notes.
    Phasor(double freq, int rate, double gain, double decaySeconds)
        : c(std::cos(2 * M_PI * freq / rate)), s(std::sin(2 * M_PI * freq / rate)), re(1),
          amp(gain), decay(decaySeconds > 0 ? std::exp(-1.0 / (decaySeconds * rate)) : 1.0) {}
    double next() {
        // Read before the rotation, so every oscillator starts at sin(0) = 0 and enters without a
        // click.
        double v = im * amp;
        double r = re * c - im * s;
        im = re * s + im * c;
        re = r;
        amp *= decay;
        return v;
    }
};

} // namespace

void tone(Track& t, double start, double freq, double gain, const std::vector<Partial>& partials,
          double attack, double length) {
    double longest = 0;
    for (auto& p : partials) longest = std::max(longest, p.decay);
    double dur = length > 0 ? length : longest * 7; // until about -60 dB
    std::vector<Phasor> osc;
    // Partials at or above half the sample rate would fold back as false lower pitches, so they
    // are left out. At 44100 Hz a 5000 Hz bell loses its 5.4 partial (27000 Hz) and keeps the
    // others.
    for (auto& p : partials)
        if (freq * p.ratio < t.rate / 2.0)
            osc.emplace_back(freq * p.ratio, t.rate, p.gain, p.decay);
    size_t s0 = t.at(start), n = static_cast<size_t>(dur * t.rate);
    for (size_t i = 0; i < n && s0 + i < t.samples.size(); ++i) {
        double x = static_cast<double>(i) / t.rate;
        double env = x < attack ? x / attack : 1.0;
        double v = 0;
        for (auto& o : osc) v += o.next();
        // An explicit length can end the tone while it is still loud, so the last 10 ms ramp down
        // to zero.
        if (length > 0 && x > length - 0.01) env *= std::max(0.0, (length - x) / 0.01);
        t.samples[s0 + i] += static_cast<float>(gain * env * v);
    }
}

void pluck(Track& t, double start, double freq, double gain, double decay) {
    tone(t, start, freq, gain,
         {{1, 1, decay}, {2, 0.35, decay * 0.5}, {3, 0.12, decay * 0.3}, {4.01, 0.05, decay * 0.2}},
         0.003);
}

void bell(Track& t, double start, double freq, double gain, double decay) {
    tone(t, start, freq, gain,
         {{1, 1, decay},
          {2.0, 0.45, decay * 0.6},
          {2.76, 0.3, decay * 0.4},
          {5.4, 0.12, decay * 0.2}},
         0.002);
}

void sweep(Track& t, double start, double dur, double f0, double f1, double gain) {
    size_t s0 = t.at(start), n = static_cast<size_t>(dur * t.rate);
    double phase = 0;
    for (size_t i = 0; i < n && s0 + i < t.samples.size(); ++i) {
        double x = static_cast<double>(i) / n;
        double f = f0 * std::pow(f1 / f0, x);
        // The phase is accumulated because the frequency changes with every sample; computing it
        // as f times the time would give the wrong pitch during the glide.
        phase += 2 * M_PI * f / t.rate;
        double env = std::min(1.0, x * dur / 0.005) * std::pow(1 - x, 1.5);
        double v = std::sin(phase) + 0.18 * std::sin(2 * phase);
        t.samples[s0 + i] += static_cast<float>(gain * env * v);
    }
}

void pad(Track& t, double start, double dur, double freq, double gain, double attack,
         double release) {
    size_t s0 = t.at(start), n = static_cast<size_t>((dur + release) * t.rate);
    std::vector<Phasor> osc;
    // Three copies about 0.2% apart beat slowly against each other. Each gets a third of the gain,
    // so the fundamentals together peak at 1.
    for (double d : {1.0, 1.0021, 0.9979}) {
        osc.emplace_back(freq * d, t.rate, 1.0 / 3, 0);
        osc.emplace_back(3 * freq * d, t.rate, 0.11 / 3, 0);
        osc.emplace_back(5 * freq * d, t.rate, 0.04 / 3, 0);
    }
    for (size_t i = 0; i < n && s0 + i < t.samples.size(); ++i) {
        double x = static_cast<double>(i) / t.rate;
        double env = x < attack ? 0.5 - 0.5 * std::cos(M_PI * x / attack) : 1.0;
        // The release begins at dur and comes on top of it, which is why n covers dur + release.
        if (x > dur) env *= std::max(0.0, 1 - (x - dur) / release);
        double v = 0;
        for (auto& o : osc) v += o.next();
        t.samples[s0 + i] += static_cast<float>(gain * env * v);
    }
}

void noise(Track& t, double start, double dur, double gain, double cutoff, double attack,
           unsigned seed) {
    size_t s0 = t.at(start), n = static_cast<size_t>(dur * t.rate);
    // The same seed gives the same noise on every run; the + 1 keeps the state from starting at
    // zero for seed 0.
    uint32_t state = seed * 2654435761u + 1;
    double lp = 0, a = 1 - std::exp(-2 * M_PI * cutoff / t.rate);
    for (size_t i = 0; i < n && s0 + i < t.samples.size(); ++i) {
        state = state * 1664525u + 1013904223u;
        // The top 24 bits, 0 to 16777215, map to the range from -1 up to just below 1.
        double white = (state >> 8) / 8388608.0 - 1.0;
        lp += a * (white - lp);
        double x = static_cast<double>(i) / n;
        double env = x * dur < attack ? x * dur / attack : std::pow(1 - x, 2);
        t.samples[s0 + i] += static_cast<float>(gain * env * lp);
    }
}

void reverb(Track& t, double wet, double size) {
    // Schroeder: four parallel combs into two allpasses, tuned for a small warm room.
    const double combMs[4] = {29.7, 37.1, 41.1, 43.7};
    const double allMs[2] = {5.0, 1.7};
    std::vector<float> out(t.samples.size(), 0.0f);
    for (double ms : combMs) {
        // Only these delays scale with size. At size 1 and 44100 Hz the first is 1309 samples; a
        // size so small that d becomes 0 would break the modulo below.
        size_t d = static_cast<size_t>(ms * size * t.rate / 1000);
        std::vector<float> line(d, 0.0f);
        size_t k = 0;
        double fb = 0.78, damp = 0.35, lp = 0;
        for (size_t i = 0; i < t.samples.size(); ++i) {
            float y = line[k];
            // Smoothing inside the feedback path makes high frequencies die sooner than low ones.
            // The loop gain stays at or below fb, under 1, so the echoes fade out.
            lp = y * (1 - damp) + lp * damp;
            line[k] = static_cast<float>(t.samples[i] + lp * fb);
            k = (k + 1) % d;
            out[i] += y * 0.25f;
        }
    }
    for (double ms : allMs) {
        size_t d = static_cast<size_t>(ms * t.rate / 1000);
        std::vector<float> line(d, 0.0f);
        size_t k = 0;
        // Works in place on out, so the second delay processes the result of the first.
        for (size_t i = 0; i < out.size(); ++i) {
            float buf = line[k];
            float in = out[i];
            float y = -0.5f * in + buf;
            line[k] = in + 0.5f * buf;
            k = (k + 1) % d;
            out[i] = y;
        }
    }
    for (size_t i = 0; i < t.samples.size(); ++i)
        t.samples[i] = static_cast<float>(t.samples[i] * (1 - wet) + out[i] * wet * 1.6);
}

void foldLoop(Track& t, double loopSeconds) {
    size_t n = t.at(loopSeconds);
    // The modulo lets a tail longer than the loop wrap round more than once. The loop must be at
    // least one sample long.
    for (size_t i = n; i < t.samples.size(); ++i) t.samples[(i - n) % n] += t.samples[i];
    t.samples.resize(n);
}

void fadeEdges(Track& t, double in, double out) {
    size_t a = t.at(in), b = t.at(out), n = t.samples.size();
    for (size_t i = 0; i < a && i < n; ++i) t.samples[i] *= static_cast<float>(i) / a;
    for (size_t i = 0; i < b && i < n; ++i) t.samples[n - 1 - i] *= static_cast<float>(i) / b;
}

void normalise(Track& t, double peak) {
    float m = 0;
    for (float v : t.samples) m = std::max(m, std::fabs(v));
    // A silent track has no peak to scale from and stays as it is.
    if (m <= 0) return;
    float k = static_cast<float>(peak / m);
    for (float& v : t.samples) v *= k;
}

namespace {
void put16(std::string& s, uint16_t v) {
    s.push_back(static_cast<char>(v & 0xff));
    s.push_back(static_cast<char>(v >> 8));
}
void put32(std::string& s, uint32_t v) {
    put16(s, static_cast<uint16_t>(v & 0xffff));
    put16(s, static_cast<uint16_t>(v >> 16));
}
} // namespace

std::string wavBytes(const Track& t) {
    uint32_t dataBytes = static_cast<uint32_t>(t.samples.size() * 2);
    std::string s = "RIFF";
    // The RIFF size leaves out its own first 8 bytes: 4 for WAVE, 24 for the format chunk and 8
    // for the data header make 36.
    put32(s, 36 + dataBytes);
    s += "WAVEfmt ";
    put32(s, 16);
    put16(s, 1); // PCM
    put16(s, 1); // mono
    put32(s, static_cast<uint32_t>(t.rate));
    put32(s, static_cast<uint32_t>(t.rate * 2));
    put16(s, 2);
    put16(s, 16);
    s += "data";
    put32(s, dataBytes);
    s.reserve(s.size() + dataBytes);
    for (float v : t.samples) {
        // Without the clamp, a sample beyond full scale would wrap to the opposite sign in the
        // 16-bit cast.
        double c = std::clamp(static_cast<double>(v), -1.0, 1.0);
        put16(s, static_cast<uint16_t>(static_cast<int16_t>(std::lround(c * 32767))));
    }
    return s;
}
