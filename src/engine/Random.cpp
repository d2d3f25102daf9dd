/*
 * Keeps one generator for all callers, built on first use from a fixed seed, so a run repeats the
 * same sequence until seedRandom restarts it. arc4random and randomFraction draw from the same
 * state, so a call to either shifts what the other returns next.
 */
#include "engine/Random.h"

namespace tw {
namespace {
// splitmix64 seeding feeding a xoshiro128** generator: small, fast and well distributed.
struct Source {
    uint32_t s[4];
    explicit Source(uint64_t seed) { reseed(seed); }
    void reseed(uint64_t seed) {
        for (auto& word : s) {
            seed += 0x9E3779B97F4A7C15ull;
            uint64_t z = seed;
            z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
            z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
            word = static_cast<uint32_t>(z ^ (z >> 31));
        }
    }
    static uint32_t rotl(uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }
    uint32_t next() {
        uint32_t result = rotl(s[1] * 5, 7) * 9;
        uint32_t t = s[1] << 9;
        s[2] ^= s[0];
        s[3] ^= s[1];
        s[1] ^= s[2];
        s[0] ^= s[3];
        s[2] ^= t;
        s[3] = rotl(s[3], 11);
        return result;
    }
};
Source& source() {
    static Source src(20261223);
    return src;
}
} // namespace

uint32_t arc4random() {
    return source().next();
}
double randomFraction() {
    // The factor is slightly below 1/2^32, so even the largest value, 4294967295, stays under 1.
    return arc4random() * 2.3283064e-10;
}
void seedRandom(uint64_t seed) {
    source().reseed(seed);
}

} // namespace tw
