// Search states of the solver: a stand is one machine word, a state the sorted array of them.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#include "puzzle/model/Board.h"

namespace solver {

constexpr int kMaxStands = 20;
constexpr int kMaxCapacity = 10;
constexpr int kMaxColour = 14; // colour + 1 must fit a nibble, 0 meaning "no ball"
constexpr int kMaxKeyBytes = kMaxStands * ((kMaxCapacity + 1) / 2);
constexpr int kKeySlack = 8;

// One stand. Cell j (from the bottom) holds colour + 1 in the nibble at bits 60 - 4j and up, so
// cell 0 is the most significant; the low four bits hold the ball count. Comparing two words
// therefore compares the stands bottom ball first, empty cells lowest, which is the order
// canonical states keep their stands in.
using Word = std::uint64_t;

constexpr Word kCountMask = 15;
// Every cell nibble set, for the largest capacity.
constexpr Word kCellsMask = ~Word{0} << (64 - 4 * kMaxCapacity);

inline int ballCount(Word w) {
    return static_cast<int>(w & kCountMask);
}
inline int cellAt(Word w, int j) {
    return static_cast<int>((w >> (60 - 4 * j)) & 15);
}
inline int topCell(Word w) {
    return cellAt(w, ballCount(w) - 1);
}
inline Word withBall(Word w, int cell) {
    return (w | (static_cast<Word>(cell) << (60 - 4 * ballCount(w)))) + 1;
}
inline Word withoutTop(Word w) {
    return (w & ~(Word{15} << (64 - 4 * ballCount(w)))) - 1;
}
// Every cell of the largest capacity set to `cell`.
inline Word repeated(int cell) {
    return (static_cast<Word>(cell) * 0x1111111111ull) << (64 - 4 * kMaxCapacity);
}
// Balls from the bottom that share the bottom ball's colour.
inline int bottomRun(Word w) {
    const int n = ballCount(w);
    const Word diff = (w ^ repeated(cellAt(w, 0))) & kCellsMask;
    return diff == 0 ? n : std::min(n, std::countl_zero(diff) / 4);
}

// A canonical state: open stands [0, open) in ascending order, then locked stands [open, stands)
// in ascending order. Stands are interchangeable within each group, so every board that differs
// only in the order of its stands has the same canonical state.
struct Position {
    int stands = 0;
    int open = 0;
    int capacity = 0;
    // Each colour has exactly `capacity` balls: the colour term of the bound is then admissible.
    bool exactColours = true;
    std::array<Word, kMaxStands> w{};

    bool finished(Word x) const {
        return ballCount(x) == capacity &&
               ((x ^ repeated(cellAt(x, 0))) & (kCellsMask << (40 - 4 * capacity))) == 0;
    }
    bool solved() const {
        for (int s = 0; s < stands; ++s)
            if (w[s] != 0 && !finished(w[s])) return false;
        return true;
    }
    // Balls above a ball of another colour must move; and where every colour fills exactly one
    // stand, of the stands whose bottom run has one colour only one can keep it.
    int lowerBound() const {
        int h = 0;
        std::array<int, 16> runSum{}, runMax{};
        for (int s = 0; s < stands; ++s) {
            const Word x = w[s];
            if (x == 0) continue;
            const int run = bottomRun(x), base = cellAt(x, 0);
            h += ballCount(x) - run;
            runSum[base] += run;
            runMax[base] = std::max(runMax[base], run);
        }
        if (exactColours)
            for (int c = 0; c < 16; ++c) h += runSum[c] - runMax[c];
        return h;
    }

    // Packed key: the cells of every stand in order, whole bytes per stand (two for up to four
    // balls). A buffer it is packed into needs kKeySlack bytes beyond the key; they are zeroed,
    // so the key can be read in whole words.
    int standBytes() const { return (capacity + 1) / 2; }
    std::size_t keyBytes() const { return static_cast<std::size_t>(stands * standBytes()); }
    void pack(std::uint8_t* out) const {
        const int bytes = standBytes(), shift = 64 - 8 * bytes;
        for (int s = 0; s < stands; ++s, out += bytes) storeLittle(out, w[s] >> shift);
        storeLittle(out, 0);
    }
    // Reads a key followed by at least kKeySlack readable bytes.
    void unpack(const std::uint8_t* in) {
        const int bytes = standBytes(), shift = 64 - 8 * bytes;
        for (int s = 0; s < stands; ++s, in += bytes) {
            const Word x = (loadLittle(in) << shift) & kCellsMask;
            const int n = x == 0 ? 0 : (63 - std::countr_zero(x)) / 4 + 1;
            w[s] = x | static_cast<Word>(n);
        }
    }
    static void storeLittle(std::uint8_t* out, std::uint64_t v) {
        if constexpr (std::endian::native == std::endian::little) {
            std::memcpy(out, &v, 8);
        } else {
            for (int i = 0; i < 8; ++i) out[i] = static_cast<std::uint8_t>(v >> (8 * i));
        }
    }
    static std::uint64_t loadLittle(const std::uint8_t* in) {
        std::uint64_t v = 0;
        if constexpr (std::endian::native == std::endian::little) {
            std::memcpy(&v, in, 8);
        } else {
            for (int i = 0; i < 8; ++i) v |= static_cast<std::uint64_t>(in[i]) << (8 * i);
        }
        return v;
    }

    // The state after moving the top ball of stand `from` onto stand `to` (a legal move). The
    // two changed stands end up at `emptied` and `filled`.
    Position moved(int from, int to, int& emptied, int& filled) const {
        Position child = *this;
        const Word x = w[from];
        child.w[from] = withoutTop(x);
        emptied = child.resort(from);
        // The lighter stand only ever moves down; the destination shifts up if it passed it.
        const int t = emptied <= to && from > to ? to + 1 : to;
        child.w[t] = withBall(w[to], topCell(x));
        filled = child.resort(t);
        // ... and the heavier one only up; the lighter shifts down if it was passed.
        if (from < open && emptied > t && filled >= emptied) --emptied;
        return child;
    }

private:
    // Puts the changed stand at `at` back in order within its group; returns where it went.
    int resort(int at) {
        const int lo = at < open ? 0 : open, hi = at < open ? open : stands;
        const Word x = w[at];
        while (at > lo && w[at - 1] > x) {
            w[at] = w[at - 1];
            --at;
        }
        while (at + 1 < hi && w[at + 1] < x) {
            w[at] = w[at + 1];
            ++at;
        }
        w[at] = x;
        return at;
    }
};

// Canonical state of a board; false when the board is outside what a state can hold (more than
// kMaxStands stands, a capacity above kMaxCapacity or a colour outside 0..kMaxColour).
inline bool toPosition(const Board& board, Position& pos) {
    if (board.standCount() > kMaxStands || board.capacity() > kMaxCapacity) return false;
    pos = Position{};
    pos.capacity = board.capacity();
    pos.stands = board.standCount();
    std::array<int, kMaxColour + 1> balls{};
    int next = 0;
    for (int pass = 0; pass < 2; ++pass) {
        for (int s = 0; s < board.standCount(); ++s) {
            if (board.isLocked(s) != (pass == 1)) continue;
            Word x = 0;
            for (const int c : board.stand(s)) {
                if (c < 0 || c > kMaxColour) return false;
                x = withBall(x, c + 1);
                ++balls[static_cast<std::size_t>(c)];
            }
            pos.w[next++] = x;
        }
        if (pass == 0) pos.open = next;
    }
    for (const int n : balls) pos.exactColours = pos.exactColours && (n == 0 || n == pos.capacity);
    std::sort(pos.w.begin(), pos.w.begin() + pos.open);
    std::sort(pos.w.begin() + pos.open, pos.w.begin() + pos.stands);
    return true;
}

} // namespace solver
