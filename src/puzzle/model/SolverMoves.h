// The moves out of a search state, made from the stands' tops, with each child's lower bound.
#pragma once

#include "puzzle/model/SolverState.h"

namespace solver {

// One move in canonical terms: stand indices of a state.
struct CanonicalMove {
    std::uint8_t from, to;
};
constexpr std::uint8_t kNoStand = 0xFF;

// A child state as Expansion::forEachChild hands it over.
struct ChildMove {
    CanonicalMove move; // in the parent's indices
    // The stands this move filled and emptied, in the child's indices: moving from the first to
    // the second returns to the parent. `from` is kNoStand when no move can (a locked stand was
    // emptied).
    CanonicalMove back;
    int bound; // the child's lower bound
};

// A state being expanded, with what its moves need to know of each stand, gathered in one pass.
class Expansion {
public:
    // `pos` gives the shape (stands, groups, capacity); the stands come from `key` when given.
    explicit Expansion(const Position& pos, const std::uint8_t* key = nullptr) : pos_(pos) {
        if (key != nullptr) pos_.unpack(key);
        for (int s = 0; s < pos_.stands; ++s) {
            const Word x = pos_.w[s];
            if (x == 0) {
                if (s < pos_.open && firstEmpty_ == 0) firstEmpty_ = std::uint32_t{1} << s;
                continue;
            }
            const int n = ballCount(x), r = bottomRun(x), base = cellAt(x, 0);
            top_[s] = static_cast<std::uint8_t>(cellAt(x, n - 1));
            run_[s] = static_cast<std::uint8_t>(r);
            if (s < pos_.open && n < pos_.capacity) takers_[top_[s]] |= std::uint32_t{1} << s;
            // A stand equal to the one before it in its group has the same moves.
            if (r != pos_.capacity && (s == 0 || s == pos_.open || pos_.w[s - 1] != x))
                sources_ |= std::uint32_t{1} << s;
            if (r > max1_[base]) {
                max2_[base] = max1_[base];
                max1_[base] = static_cast<std::uint8_t>(r);
                count1_[base] = 1;
            } else if (r == max1_[base]) {
                ++count1_[base];
            } else if (r > max2_[base]) {
                max2_[base] = static_cast<std::uint8_t>(r);
            }
        }
    }

    const Position& position() const { return pos_; }

    // Calls `visit(child, childMove)` for every state one move away, in the order the search
    // relies on (from stands ascending, then destinations ascending). Moves that cannot give a
    // new state are skipped: a lone ball from an open stand onto an empty one, every empty stand
    // after the first, a stand equal to the one before it (its moves give the same states), and
    // the move straight back along `back` (the parent's own ChildMove::back). Destinations come
    // from the stands' tops, not from a pass over every pair. `bound` is this state's bound.
    template <typename Visit>
    void forEachChild(int bound, CanonicalMove back, Visit&& visit) const {
        const Position& pos = pos_;
        Word backFrom = ~Word{0}, backTo = ~Word{0};
        if (back.from != kNoStand) {
            backFrom = pos.w[back.from];
            backTo = pos.w[back.to];
        }
        for (std::uint32_t sources = sources_; sources != 0; sources &= sources - 1) {
            const int from = std::countr_zero(sources);
            const Word x = pos.w[from];
            const int n = ballCount(x), r = run_[from];
            const int top = top_[from];
            std::uint32_t targets = takers_[top] & ~(std::uint32_t{1} << from);
            if (n > 1 || from >= pos.open) targets |= firstEmpty_;
            const bool fromWhole = n == r; // the ball leaves the stand's bottom run
            Word lastTarget = ~Word{0};
            while (targets != 0) {
                const int to = std::countr_zero(targets);
                targets &= targets - 1;
                const Word y = pos.w[to];
                if (y == lastTarget) continue;
                lastTarget = y;
                if (x == backFrom && y == backTo) continue;
                const int m = ballCount(y);
                const bool toJoins = m == run_[to]; // empty or one colour: the ball joins the run

                int emptied = 0, filled = 0;
                const Position child = pos.moved(from, to, emptied, filled);
                ChildMove cm;
                cm.move = {static_cast<std::uint8_t>(from), static_cast<std::uint8_t>(to)};
                cm.back = {from < pos.open ? static_cast<std::uint8_t>(filled) : kNoStand,
                           static_cast<std::uint8_t>(emptied)};
                if (!pos.exactColours) {
                    cm.bound = bound + (fromWhole ? 0 : -1) + (toJoins ? 0 : 1);
                } else if (fromWhole && toJoins) {
                    cm.bound = child.lowerBound(); // both change the same colour's runs
                } else {
                    cm.bound =
                        bound + (fromWhole ? shrink(top, r) : -1) + (toJoins ? grow(top, m) : 1);
                }
                visit(child, cm);
            }
        }
    }

private:
    // Change of colour c's term of the bound when one stand's bottom run of c shrinks from r to
    // r - 1.
    int shrink(int c, int r) const {
        if (r < max1_[c] || count1_[c] > 1) return -1;
        return r - 1 - std::max<int>(max2_[c], r - 1);
    }
    // Change of colour c's term when a stand's bottom run of c grows from r to r + 1 (from 0: a
    // ball of c lands on an empty stand).
    int grow(int c, int r) const { return max1_[c] > r ? 1 : 0; }

    Position pos_;
    std::array<std::uint8_t, kMaxStands> top_{}, run_{};
    // Open stands that can take a ball, by the colour on top; bit s for stand s.
    std::array<std::uint32_t, 16> takers_{};
    std::uint32_t firstEmpty_ = 0;
    // Stands worth moving from: not empty, not finished, not equal to the one before.
    std::uint32_t sources_ = 0;
    // Per bottom colour: the longest bottom run, how many stands have it, the next longest.
    std::array<std::uint8_t, 16> max1_{}, count1_{}, max2_{};
};

} // namespace solver
