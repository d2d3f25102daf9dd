// One seedable source of uniform 32-bit random numbers with arc4random() semantics.
#pragma once

#include <cstdint>

namespace tw {

// A uniform 32-bit value from the game's single random source.
uint32_t arc4random();
// A fraction in [0, 1): the value times 2.3283064e-10 (1/2^32).
double randomFraction();
// Restarts the source; the same seed gives the same sequence.
void seedRandom(uint64_t seed);

} // namespace tw
