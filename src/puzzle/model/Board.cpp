// Board model of a ball-sort level: the move rule and the finished and solved tests.
#include "puzzle/model/Board.h"

#include <charconv>

std::string Move::toString() const {
    return std::to_string(from) + " " + std::to_string(to);
}

std::optional<Move> Move::parse(std::string_view text) {
    auto skipBlanks = [&](std::size_t i) {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
        return i;
    };
    // Reads a non-negative number at `i` and moves `i` past it only on success. A value too large
    // for int fails through `ec`, and a minus sign is parsed but then refused by the `value < 0`
    // test.
    auto number = [&](std::size_t& i) -> std::optional<int> {
        int value = 0;
        auto [end, ec] = std::from_chars(text.data() + i, text.data() + text.size(), value);
        if (ec != std::errc() || value < 0) return std::nullopt;
        i = static_cast<std::size_t>(end - text.data());
        return value;
    };
    std::size_t i = skipBlanks(0);
    auto from = number(i);
    // At least one blank must follow the first number, so "12" is refused rather than read as 1
    // and 2.
    if (!from || i >= text.size() || (text[i] != ' ' && text[i] != '\t')) return std::nullopt;
    i = skipBlanks(i);
    auto to = number(i);
    if (!to || skipBlanks(i) != text.size()) return std::nullopt;
    return Move{*from, *to};
}

Board::Board(int capacity, std::vector<std::vector<int>> stands, std::vector<bool> locked)
    : capacity_(capacity < 0 ? 0 : capacity), stands_(std::move(stands)),
      locked_(std::move(locked)) {
    // Cutting keeps the bottom balls: {0, 1, 2, 2} at capacity 3 becomes {0, 1, 2}.
    for (auto& s : stands_)
        if (static_cast<int>(s.size()) > capacity_) s.resize(static_cast<std::size_t>(capacity_));
    // Keeps one flag per stand, which isLocked relies on because it indexes without a check.
    // Surplus flags are dropped.
    locked_.resize(stands_.size(), false);
}

void Board::setLocked(int s, bool locked) {
    if (s >= 0 && s < standCount()) locked_[static_cast<std::size_t>(s)] = locked;
}

bool Board::isFinished(int s) const {
    const auto& st = stands_[s];
    // Without the capacity test an empty stand on a zero-capacity board would count as finished.
    // Past this line the stand has at least one ball, so front() is valid.
    if (capacity_ == 0 || static_cast<int>(st.size()) != capacity_) return false;
    for (int c : st)
        if (c != st.front()) return false;
    return true;
}

// Locks play no part here, and a board without stands counts as solved.
bool Board::isSolved() const {
    for (int s = 0; s < standCount(); ++s)
        if (!isEmpty(s) && !isFinished(s)) return false;
    return true;
}

bool Board::canMove(Move m) const {
    // The range test must come first, because the helpers below index the stands directly.
    if (m.from < 0 || m.to < 0 || m.from >= standCount() || m.to >= standCount()) return false;
    if (m.from == m.to || isEmpty(m.from) || isFinished(m.from)) return false;
    if (isLocked(m.to) || isFull(m.to)) return false;
    // `from` is known to hold a ball by now, so only the target needs the empty test before
    // back().
    return isEmpty(m.to) || stands_[m.to].back() == stands_[m.from].back();
}

bool Board::apply(Move m) {
    if (!canMove(m)) return false;
    stands_[m.to].push_back(stands_[m.from].back());
    stands_[m.from].pop_back();
    return true;
}

// Unlike canMove, this also takes a ball out of a finished stand, so a move that completed a stand
// can be taken back.
bool Board::shiftTop(int from, int to) {
    if (from < 0 || to < 0 || from >= standCount() || to >= standCount() || from == to)
        return false;
    if (isEmpty(from) || isFull(to)) return false;
    stands_[to].push_back(stands_[from].back());
    stands_[from].pop_back();
    return true;
}

// Ordered by `from`, then by `to`. Each open empty stand gives its own move, even where the
// results look alike.
std::vector<Move> Board::legalMoves() const {
    std::vector<Move> moves;
    for (int from = 0; from < standCount(); ++from)
        for (int to = 0; to < standCount(); ++to)
            if (canMove({from, to})) moves.push_back({from, to});
    return moves;
}
