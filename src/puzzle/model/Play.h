// The play of one level: the board and its balls, the ball in hand, locked, earned and finished
// stands, the history of moves, undo and restart. Taps go in; what happened comes out as events,
// which a screen turns into animations and sounds.
//
// A ball that an event sets moving is in flight until the screen reports it down (`landed`).
// While a ball is in flight its stand is not finished, and undo and restart wait, so nothing the
// player does can act on a board that a moving ball has not reached yet.
#pragma once

#include <deque>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "puzzle/model/Board.h"
#include "puzzle/model/LevelDecode.h"

// A ball keeps the cell it was created in (tube row and position) for the whole level, wherever
// it goes: that is how a screen tells its balls apart.
struct BallId {
    int row = -1, slot = -1;
    friend bool operator==(const BallId&, const BallId&) = default;
};

struct PlayBall {
    BallId id;
    int colour = 0;
    friend bool operator==(const PlayBall&, const PlayBall&) = default;
};

// A spare stand may be locked. An earned stand is on its way open: a ball brought to it still
// asks for the unlock, a tap with an empty hand does not.
enum class StandLock { Open, Locked, Opening };

struct PlayEvent {
    enum class Kind {
        Lifted,           // `ball` rises over `stand`, whose top it was
        PutBack,          // the ball in hand goes back down to `slot` of `stand`, its own stand
        Moved,            // from `from` onto a ball of its colour, into `slot` of `stand`
        DroppedIntoEmpty, // from `from` into empty `stand`
        Swapped,          // back down to `slot` of `stand`; then `other`'s top rises
        DroppedBack,      // as Swapped, `other` being full: it is checked a moment later
        StandFinished,    // `stand` is full of one colour; `count` colours are left to gather
        Solved,           // every colour is gathered
        UnlockOffered,    // `stand` is locked: the player is offered its unlock
        TakenBack,        // undo: from `from` back into `slot` of `stand`; `count` moves are left
        Restarted,        // the level starts again with `count` colours to gather
        SentHome,         // restart: `ball` goes back to `slot` of `stand`
    };
    Kind kind = Kind::Lifted;
    int stand = -1;
    int slot = -1;
    int from = -1;
    int other = -1;
    BallId ball;
    int count = 0;
    // The ball's flight, to be reported by `landed` once it is down; 0 when nothing moves.
    int flight = 0;
};

using PlayEvents = std::vector<PlayEvent>;

class Play {
public:
    static constexpr int kHistorySize = 50; // moves that can be taken back

    Play() = default;
    // Balls per stand, bottom first; `locks` may be shorter than `stands` (missing = open). The
    // colours to gather are those up to the highest colour on the board.
    Play(int capacity, std::vector<std::vector<PlayBall>> stands,
         std::vector<StandLock> locks = {});
    // The start of a level: tube k's balls on stand k, in the cells they were decoded into, then
    // the spare stands with the last ones locked; `earned` sets the earned one opening.
    static Play forLevel(const LevelFields& level, bool earned = false);

    // --- What goes in ---------------------------------------------------------------------------
    // A touch on these stands, in the order they were hit: each reacts in turn, as the stand scan
    // goes, and an unlock offer ends the touch. Taps come only while the play is not busy; those
    // the rules do not answer change nothing.
    PlayEvents tap(std::span<const int> stands);
    PlayEvents tap(int stand) { return tap(std::span<const int>(&stand, 1)); }
    // The ball of `flight` is down. After a swap the other stand's top rises then.
    PlayEvents landed(int flight);
    // The completion check, due when a move's ball is down and just after a drop back: every
    // stand full of one colour with no ball of its own in hand or on its way is finished, once.
    // Ends with Solved when no colour is left.
    PlayEvents checkFinished();
    // Takes back the last recorded move, after putting a ball in hand back; nullopt while the play
    // is busy, when it is to be asked again later.
    std::optional<PlayEvents> undo();
    // Every ball back where the level started it, nothing finished, no history; locks stay as
    // they are. Nullopt while a ball is in flight that holds the player up.
    std::optional<PlayEvents> restart();
    // The stand's lock is gone (a rewarded unlock, or the earned stand's opening is over).
    void open(int stand);
    // While held (a restart under way), the play is busy: taps are not for it and undo waits.
    void hold() { ++holds_; }
    void release() {
        if (holds_ > 0) --holds_;
    }
    // A printable move played as the player plays it: a ball in hand goes back, then a tap on
    // each stand, every ball landing at once.
    PlayEvents play(Move move);
    // The same from its text ("FROM TO"); nullopt when the text is not a move.
    std::optional<PlayEvents> play(std::string_view move);

    // --- What can be seen -----------------------------------------------------------------------
    int capacity() const { return capacity_; }
    int standCount() const { return static_cast<int>(stands_.size()); }
    // Balls on stand s, bottom first; a lifted ball still counts on its stand.
    const std::vector<PlayBall>& stand(int s) const { return stands_[static_cast<size_t>(s)]; }
    int count(int s) const;
    bool isCompleted(int s) const { return valid(s) && completed_[static_cast<size_t>(s)]; }
    StandLock lock(int s) const {
        return valid(s) ? locks_[static_cast<size_t>(s)] : StandLock::Open;
    }
    bool hasBallInHand() const { return source_ != -1; }
    int sourceStand() const { return source_; }
    BallId heldBall() const { return held_; }
    int valUndo() const { return static_cast<int>(history_.size()); }
    // Balls that went from one stand to another since the level (re)started: a move taken back
    // by undo no longer counts, and a restart starts again from 0.
    int moveCount() const { return moves_; }
    // Spare stands that started locked or opening and are open now.
    int openedSpares() const;
    int complete() const { return complete_; }
    int colourCount() const { return colourCount_; }
    int unlockTarget() const { return unlockTarget_; }
    // Taps are to be ignored: the play is held, or a ball is in flight.
    bool busy() const;
    // The position as it stands, for the solver: colours per stand, and the empty stands that are
    // still locked.
    Board board() const;

private:
    struct Entry {
        int src = -1, dst = -1;
        BallId ball;
    };
    struct Flight {
        int id = 0;
        BallId ball;
        // A quiet flight holds nobody up (a ball put back by an undo, the balls of a restart,
        // which the screen holds the play for); it still keeps its stand from being finished.
        bool quiet = false;
        int relift = -1; // a swap: this stand's top rises next
    };

    bool valid(int s) const { return s >= 0 && s < standCount(); }
    int topSlot(int s) const { return count(s) - 1; }
    int startFlight(BallId ball, bool quiet = false, int relift = -1);
    bool flying() const; // a ball is in flight that holds the player up
    // Whether a ball of stand s is in hand or in flight.
    bool unsettled(int s) const;
    void tapStand(int s, PlayEvents& out, bool& stop);
    PlayEvent lift(int s);
    void shiftTop(int from, int to);
    void record(int to);
    void clearHand();

    int capacity_ = 0;
    std::vector<std::vector<PlayBall>> stands_, start_;
    std::vector<bool> completed_;
    std::vector<StandLock> locks_, startLocks_;
    int colourCount_ = 0, complete_ = 0;
    int source_ = -1;
    BallId held_;
    // Finished moves, oldest first; only the latest kHistorySize are kept. A lift writes the
    // entry that a following move or drop completes.
    std::deque<Entry> history_;
    Entry lifted_;
    int unlockTarget_ = -1;
    int moves_ = 0;
    std::vector<Flight> flights_;
    int nextFlight_ = 1;
    int holds_ = 0;
};
