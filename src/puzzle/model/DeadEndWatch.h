// Keeps up with the position in front of the player and finds out, a slice at a time, whether it
// can still be solved: what a screen needs to tell the player there is no way out.
#pragma once

#include <cstddef>
#include <optional>

#include "puzzle/model/Board.h"
#include "puzzle/model/Play.h"
#include "puzzle/model/SolvabilityJudge.h"

// What the player is to be told.
enum class DeadEnd {
    None,           // nothing: a way out exists, or it is not known yet, or not provable
    UndoOrRestart,  // no finish with the stands open, nor with a locked one opened
    OpenSpareStand, // no finish with the stands open, but one once a locked stand opens
};

class DeadEndWatch {
public:
    explicit DeadEndWatch(const JudgeLimits& limits = {}) : limits_(limits) {}

    // Once a frame. A position unlike the one judged drops its search and what was shown at
    // once; the new one is searched a slice at a time, starting when no ball of the player's is
    // in flight. A ball in hand still counts on its stand, so a lift or a put back leaves the
    // position as it was. Returns true when what is to be shown has changed.
    bool update(const Play& play, std::size_t work = kJudgeSliceWork);
    DeadEnd shown() const { return shown_; }
    // A search is under way.
    bool searching() const { return judge_.has_value(); }

private:
    JudgeLimits limits_;
    std::optional<Board> position_; // the position last seen
    bool judged_ = false;           // its search has started (or ended)
    std::optional<SolvabilityJudge> judge_;
    DeadEnd shown_ = DeadEnd::None;
};
