// The play of one level: the stand scan's rules, flights, the completion check, undo and restart.
#include "puzzle/model/Play.h"

#include <algorithm>

using Kind = PlayEvent::Kind;

namespace {

PlayEvent event(Kind kind) {
    PlayEvent e;
    e.kind = kind;
    return e;
}

} // namespace

// Builds the play in a fixed order: the stands are trimmed before start_ is copied, and locks_
// gets its final length before startLocks_ is copied. restart and openedSpares rely on both copies
// matching the live state stand for stand.
Play::Play(int capacity, std::vector<std::vector<PlayBall>> stands, std::vector<StandLock> locks)
    : capacity_(std::max(capacity, 0)), stands_(std::move(stands)), locks_(std::move(locks)) {
    // Stands are stored bottom first, so the cut takes balls off the top: with capacity 4, a stand
    // of six keeps slots 0 to 3.
    for (auto& s : stands_)
        if (static_cast<int>(s.size()) > capacity_) s.resize(static_cast<size_t>(capacity_));
    start_ = stands_;
    completed_.assign(stands_.size(), false);
    locks_.resize(stands_.size(), StandLock::Open);
    startLocks_ = locks_;
    // The count is the highest colour plus one, whether or not each lower colour is present: a
    // highest colour of 6 gives 7 to gather. An empty board leaves it at 0.
    for (const auto& s : stands_)
        for (const PlayBall& b : s) colourCount_ = std::max(colourCount_, b.colour + 1);
    complete_ = colourCount_;
}

Play Play::forLevel(const LevelFields& f, bool earned) {
    const int n = std::clamp(::standCount(f.indexBall, f.extraStand, f.maxStack), 0, kTubeSlots);
    std::vector<std::vector<PlayBall>> stands(static_cast<size_t>(n));
    for (int k = 0; k < std::min(f.indexBall, n); ++k)
        for (int j = 0; j < f.tubeLength[static_cast<size_t>(k)]; ++j)
            stands[static_cast<size_t>(k)].push_back(
                {{k, j}, f.colour[static_cast<size_t>(k)][static_cast<size_t>(j)]});
    // The last stand is locked, and below it a second one from capacity five; the earned stand
    // is the lowest of them.
    std::vector<StandLock> locks(stands.size(), StandLock::Open);
    const int locked = lockedStandCount(f.maxStack);
    // Seven tubes of capacity 5 with no extra stand give n = 7 + 0 + 2 = 9 and two locks, on
    // stands 8 and 7. The test against indexBall keeps a lock off a stand that holds a tube's
    // balls.
    for (int i = 0; i < locked; ++i) {
        const int s = n - 1 - i;
        if (s >= f.indexBall) locks[static_cast<size_t>(s)] = StandLock::Locked;
    }
    // In the same example this is 9 - 2 = 7, the first spare after the tubes. It overwrites the
    // Locked state just set, so it has to follow the loop.
    const int earnedStand = n - locked;
    if (earned && earnedStand >= f.indexBall && earnedStand < n)
        locks[static_cast<size_t>(earnedStand)] = StandLock::Opening;
    Play p(f.maxStack, std::move(stands), std::move(locks));
    // The decode counts colours over all tube strings; the play keeps that count.
    p.colourCount_ = p.complete_ = f.colourCount;
    return p;
}

int Play::count(int s) const {
    return valid(s) ? static_cast<int>(stands_[static_cast<size_t>(s)].size()) : 0;
}

// Compares each lock with its state at the start. restart leaves locks_ alone, so stands opened
// earlier still count after it.
int Play::openedSpares() const {
    int opened = 0;
    for (size_t s = 0; s < locks_.size(); ++s)
        opened += startLocks_[s] != StandLock::Open && locks_[s] == StandLock::Open;
    return opened;
}

bool Play::busy() const {
    return holds_ > 0 || flying();
}

bool Play::flying() const {
    return std::any_of(flights_.begin(), flights_.end(), [](const Flight& f) { return !f.quiet; });
}

Board Play::board() const {
    std::vector<std::vector<int>> colours(stands_.size());
    std::vector<bool> locked(stands_.size(), false);
    for (size_t s = 0; s < stands_.size(); ++s) {
        for (const PlayBall& b : stands_[s]) colours[s].push_back(b.colour);
        // An Opening stand is reported as locked too, while a stand with balls is reported as open
        // whatever its lock says.
        locked[s] = stands_[s].empty() && locks_[s] != StandLock::Open;
    }
    return Board(capacity_, std::move(colours), std::move(locked));
}

int Play::startFlight(BallId ball, bool quiet, int relift) {
    // Ids start at 1 and are not reset by restart, which leaves 0 free to mean "no flight" in an
    // event.
    const int id = nextFlight_++;
    flights_.push_back({id, ball, quiet, relift});
    return id;
}

// Quiet flights count here, unlike in flying. A ball in hand unsettles its whole source stand,
// because it is still stored there.
bool Play::unsettled(int s) const {
    if (hasBallInHand() && source_ == s) return true;
    const auto& balls = stands_[static_cast<size_t>(s)];
    for (const Flight& f : flights_)
        for (const PlayBall& b : balls)
            if (b.id == f.ball) return true;
    return false;
}

void Play::clearHand() {
    source_ = -1;
    held_ = {};
}

// Moves the ball in the model at once, ahead of its animation. The caller must make sure that
// `from` has a ball and `to` has room; neither is checked here.
void Play::shiftTop(int from, int to) {
    auto& src = stands_[static_cast<size_t>(from)];
    stands_[static_cast<size_t>(to)].push_back(src.back());
    src.pop_back();
    completed_[static_cast<size_t>(from)] = false;
}

// Only the latest moves are kept: beyond the history's size the oldest falls out.
void Play::record(int to) {
    // Source and ball come from lifted_, which clearHand leaves alone, so recording still works
    // after the hand has been emptied.
    Entry e = lifted_;
    e.dst = to;
    history_.push_back(e);
    ++moves_;
    while (history_.size() > static_cast<size_t>(kHistorySize)) history_.pop_front();
}

// The ball stays on top of its stand while held; only source_ and held_ mark it as lifted. The
// stand must not be empty.
PlayEvent Play::lift(int s) {
    const PlayBall& top = stands_[static_cast<size_t>(s)].back();
    source_ = s;
    held_ = top.id;
    lifted_ = {s, -1, top.id};
    PlayEvent e = event(Kind::Lifted);
    e.stand = s;
    e.slot = topSlot(s);
    e.ball = top.id;
    e.flight = startFlight(top.id);
    return e;
}

PlayEvents Play::tap(std::span<const int> stands) {
    PlayEvents out;
    bool stop = false;
    // The stands share one state, so a single touch can lift a ball from the first stand and move
    // it onto the second.
    for (int s : stands) {
        if (valid(s)) tapStand(s, out, stop);
        if (stop) break;
    }
    return out;
}

void Play::tapStand(int s, PlayEvents& out, bool& stop) {
    const size_t su = static_cast<size_t>(s);
    const int n = count(s);
    auto offer = [&] {
        unlockTarget_ = s;
        PlayEvent e = event(Kind::UnlockOffered);
        e.stand = s;
        out.push_back(e);
        stop = true;
    };
    // A finished stand fails this test and, having balls, the ones below as well, so tapping it
    // does nothing, even with a ball in hand.
    if (!completed_[su] && n > 0) {
        if (!hasBallInHand()) {
            out.push_back(lift(s));
            return;
        }
        const int from = source_;
        // This has to be a copy: shiftTop pops the ball from this stand before its id is used for
        // the flight.
        const PlayBall held = stands_[static_cast<size_t>(from)].back();
        PlayEvent e;
        e.ball = held.id;
        if (s == from) {
            e.kind = Kind::PutBack;
            e.stand = from;
            e.slot = topSlot(from);
            e.flight = startFlight(held.id);
            clearHand();
        } else if (n < capacity_ && stands_[su].back().colour == held.colour) {
            shiftTop(from, s);
            e.kind = Kind::Moved;
            e.from = from;
            e.stand = s;
            // Read after the shift, so it is the ball's new place: a stand that had two balls
            // gives slot 2.
            e.slot = topSlot(s);
            e.flight = startFlight(held.id);
            clearHand();
            record(s);
        } else {
            // Another colour, or a full stand: the ball goes back and that stand's top rises.
            e.kind = n < capacity_ ? Kind::Swapped : Kind::DroppedBack;
            e.stand = from;
            e.slot = topSlot(from);
            e.other = s;
            // The hand is empty while this ball falls. The flight remembers s, and landed lifts
            // that stand's top when the ball is down.
            e.flight = startFlight(held.id, false, s);
            clearHand();
        }
        out.push_back(e);
    } else if (n == 0 && hasBallInHand()) {
        // With a ball in hand, both Locked and Opening lead to the offer. The ball stays in hand,
        // since nothing has been shifted or cleared yet.
        if (locks_[su] != StandLock::Open) return offer();
        const int from = source_;
        const BallId ball = held_;
        shiftTop(from, s);
        PlayEvent e = event(Kind::DroppedIntoEmpty);
        e.from = from;
        e.stand = s;
        e.slot = 0;
        e.ball = ball;
        e.flight = startFlight(ball);
        clearHand();
        record(s);
        out.push_back(e);
    } else if (n == 0 && locks_[su] == StandLock::Locked) {
        offer();
    }
}

// A flight is removed when it is first reported, so an unknown or repeated id returns no events
// and changes nothing.
PlayEvents Play::landed(int flight) {
    auto it = std::find_if(flights_.begin(), flights_.end(),
                           [&](const Flight& f) { return f.id == flight; });
    if (it == flights_.end()) return {};
    const Flight f = *it;
    flights_.erase(it);
    if (f.relift >= 0 && count(f.relift) > 0) return {lift(f.relift)};
    return {};
}

PlayEvents Play::checkFinished() {
    PlayEvents out;
    if (capacity_ <= 0) return out; // a board without balls has nothing to finish
    for (int i = 0; i < standCount(); ++i) {
        const size_t iu = static_cast<size_t>(i);
        if (completed_[iu] || count(i) != capacity_ || unsettled(i)) continue;
        const auto& balls = stands_[iu];
        // The bottom ball counts as the first match. With capacity 4, colours 2 2 2 2 reach 4 at
        // the top ball, while 2 2 1 2 end at 3 and leave the stand unfinished.
        int match = 1;
        for (int j = 1; j < capacity_; ++j) {
            if (balls[static_cast<size_t>(j)].colour != balls.front().colour) continue;
            if (++match == capacity_ && !completed_[iu]) {
                history_.clear(); // moves before a finished stand cannot be taken back
                --complete_;
                completed_[iu] = true;
                PlayEvent e = event(Kind::StandFinished);
                e.stand = i;
                e.count = complete_;
                out.push_back(e);
            }
        }
        // Finished stands are skipped above, so Solved follows the StandFinished that brought
        // complete_ to 0, in the same call.
        if (match == capacity_ && complete_ == 0) {
            out.push_back(event(Kind::Solved));
            return out;
        }
    }
    return out;
}

// One call can do two things: put the held ball back and then take back a move. With no history,
// only the put back is returned, or an empty list if the hand was empty too.
std::optional<PlayEvents> Play::undo() {
    if (busy()) return std::nullopt;
    PlayEvents out;
    if (hasBallInHand()) {
        PlayEvent e = event(Kind::PutBack);
        e.stand = source_;
        e.slot = topSlot(source_);
        e.ball = held_;
        e.flight = startFlight(held_, true);
        clearHand();
        out.push_back(e);
    }
    if (history_.empty()) return out;
    const Entry last = history_.back();
    history_.pop_back();
    // The history is taken back newest first, so the ball is on top of the stand it went to.
    if (!valid(last.src) || !valid(last.dst) || count(last.dst) == 0 ||
        !(stand(last.dst).back().id == last.ball) || count(last.src) >= capacity_)
        return out;
    // No colour rule applies on the way back: a ball lifted off another colour has to return onto
    // it.
    shiftTop(last.dst, last.src);
    --moves_;
    PlayEvent e = event(Kind::TakenBack);
    e.from = last.dst;
    e.stand = last.src;
    e.slot = topSlot(last.src);
    e.ball = last.ball;
    // The entry has already been popped, so this is the number of moves still left to take back.
    e.count = valUndo();
    e.flight = startFlight(last.ball);
    out.push_back(e);
    return out;
}

std::optional<PlayEvents> Play::restart() {
    // Tests flying rather than busy, so a hold does not block the restart it was taken for.
    if (flying()) return std::nullopt;
    stands_ = start_;
    completed_.assign(stands_.size(), false);
    complete_ = colourCount_;
    clearHand();
    history_.clear();
    moves_ = 0;
    PlayEvents out;
    PlayEvent r = event(Kind::Restarted);
    r.count = complete_;
    out.push_back(r);
    for (int s = 0; s < standCount(); ++s)
        for (int j = 0; j < count(s); ++j) {
            PlayEvent e = event(Kind::SentHome);
            e.stand = s;
            e.slot = j;
            e.ball = stand(s)[static_cast<size_t>(j)].id;
            // Being quiet, these flights do not make the play busy, but each stand stays
            // unfinished until its balls are reported down.
            e.flight = startFlight(e.ball, true);
            out.push_back(e);
        }
    return out;
}

void Play::open(int s) {
    if (valid(s)) locks_[static_cast<size_t>(s)] = StandLock::Open;
}

PlayEvents Play::play(Move move) {
    PlayEvents out;
    // Every ball lands at once, and whatever its landing sets going follows it.
    auto settle = [&](const PlayEvents& events) {
        // Events are handled first in, first out, and follow-ups join the end, so `out` lists them
        // in the order they were handled.
        std::deque<PlayEvent> queue(events.begin(), events.end());
        while (!queue.empty()) {
            const PlayEvent e = queue.front();
            queue.pop_front();
            out.push_back(e);
            // Landing comes before the check: after a drop back the other stand's top is already
            // in hand, so checkFinished passes that stand over.
            PlayEvents next = e.flight != 0 ? landed(e.flight) : PlayEvents{};
            // As on the screen: a move is checked when its ball is down, a drop back just after.
            if (e.kind == Kind::Moved || e.kind == Kind::DroppedBack)
                for (const PlayEvent& f : checkFinished()) next.push_back(f);
            queue.insert(queue.end(), next.begin(), next.end());
        }
    };
    if (hasBallInHand()) settle(tap(source_));
    settle(tap(move.from));
    // If the target refuses the ball, its own top ends up in hand; the next call puts that back
    // first.
    settle(tap(move.to));
    return out;
}

std::optional<PlayEvents> Play::play(std::string_view text) {
    const auto move = Move::parse(text);
    if (!move) return std::nullopt;
    return play(*move);
}
