// Board model of a ball-sort level: stands as stacks of colours, the move rule, finished and
// solved.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// One move: the top ball of stand `from` goes onto stand `to`. Written as "FROM TO".
struct Move {
    int from = -1;
    int to = -1;

    std::string toString() const;
    // Accepts two stand numbers separated by blanks and nothing else; anything else is nullopt.
    static std::optional<Move> parse(std::string_view text);
    friend bool operator==(const Move&, const Move&) = default;
};

// Stands hold colour indices bottom ball first; every stand of a level has the same capacity.
class Board {
public:
    Board() = default;
    // Stands beyond the capacity are cut; `locked` may be shorter than `stands` (missing = open).
    Board(int capacity, std::vector<std::vector<int>> stands, std::vector<bool> locked = {});

    int capacity() const { return capacity_; }
    int standCount() const { return static_cast<int>(stands_.size()); }
    const std::vector<int>& stand(int s) const { return stands_[s]; }
    const std::vector<std::vector<int>>& stands() const { return stands_; }

    bool isLocked(int s) const { return locked_[s]; }
    void setLocked(int s, bool locked);

    bool isEmpty(int s) const { return stands_[s].empty(); }
    bool isFull(int s) const { return static_cast<int>(stands_[s].size()) >= capacity_; }
    // Full of one colour: such a stand takes part in no move.
    bool isFinished(int s) const;
    // Every stand is empty or finished.
    bool isSolved() const;

    // Top ball onto a ball of its own colour or onto an empty stand; never onto a full or locked
    // stand, never out of a finished one.
    bool canMove(Move move) const;
    // Applies a legal move and returns true; an illegal one changes nothing and returns false.
    bool apply(Move move);
    std::vector<Move> legalMoves() const;
    // Moves the top ball of `from` onto `to` whatever the colours and locks say, as taking a move
    // back or putting a ball down on a stand the player has just unlocked needs. Refuses (false,
    // nothing changed) only what the board cannot hold: an empty `from`, a full `to`, a stand
    // that does not exist, or `from` = `to`.
    bool shiftTop(int from, int to);

    friend bool operator==(const Board&, const Board&) = default;

private:
    int capacity_ = 0;
    std::vector<std::vector<int>> stands_;
    std::vector<bool> locked_;
};
