// The play model without a screen: what each tap does, balls in flight, the completion check,
// undo, restart, locked and earned stands, and every level of the catalogue played to the end.
#include <gtest/gtest.h>

#include "puzzle/model/Catalogue.h"
#include "puzzle/model/Play.h"
#include "puzzle/model/Solver.h"

#include <map>

namespace {

using Kind = PlayEvent::Kind;

// Pack 0 level 1: stand 0 holds 0 0 1, stand 1 holds 2 1 0, stand 2 holds 2 1 2 (bottom first);
// stands 3 and 4 are empty and open, stand 5 is locked.
Play firstLevel(bool earned = false) {
    const LevelEntry& e = levelEntry(0, 0);
    return Play::forLevel(decodeLevel(e.tubes, e.extraStand), earned);
}

std::vector<Kind> kinds(const PlayEvents& events) {
    std::vector<Kind> out;
    for (const PlayEvent& e : events) out.push_back(e.kind);
    return out;
}

std::vector<int> colours(const Play& p, int s) {
    return p.board().stand(s);
}

// Lands every flight the events started and the flights their landings start, with the
// completion check after a move and a drop back, as the screen does.
void landAll(Play& p, PlayEvents events) {
    for (size_t i = 0; i < events.size(); ++i) {
        const PlayEvent e = events[i];
        if (e.flight != 0)
            for (const PlayEvent& next : p.landed(e.flight)) events.push_back(next);
        if (e.kind == Kind::Moved || e.kind == Kind::DroppedBack)
            for (const PlayEvent& next : p.checkFinished()) events.push_back(next);
    }
}

} // namespace

TEST(Play, EachTapAnswersAsTheStandScanDoes) {
    struct Case {
        const char* what;
        std::vector<int> before; // taps played and landed first
        int tap;
        std::vector<Kind> events; // of the tap, before anything lands
        int source;               // stand of the ball in hand after the tap
        std::vector<int> stand0, stand3;
    };
    const Case cases[] = {
        {"a lift", {}, 0, {Kind::Lifted}, 0, {0, 0, 1}, {}},
        {"a put back", {0}, 0, {Kind::PutBack}, -1, {0, 0, 1}, {}},
        {"a drop into an empty stand", {0}, 3, {Kind::DroppedIntoEmpty}, -1, {0, 0}, {1}},
        {"a move onto its colour", {0, 3, 1}, 0, {Kind::Moved}, -1, {0, 0, 0}, {1}},
        // Once the held ball is down, the tapped stand's top rises.
        {"another colour: a swap", {0, 3, 1}, 3, {Kind::Swapped}, 3, {0, 0}, {1}},
        {"a full stand: a drop back", {0, 3, 3}, 2, {Kind::DroppedBack}, 2, {0, 0}, {1}},
        {"an empty stand with an empty hand", {}, 3, {}, -1, {0, 0, 1}, {}},
        {"a locked stand with an empty hand", {}, 5, {Kind::UnlockOffered}, -1, {0, 0, 1}, {}},
        {"a locked stand with a ball in hand", {0}, 5, {Kind::UnlockOffered}, 0, {0, 0, 1}, {}},
        {"a finished stand", {0, 3, 1, 0}, 0, {}, -1, {0, 0, 0}, {1}},
        {"a finished stand with a ball in hand", {0, 3, 1, 0, 3}, 0, {}, 3, {0, 0, 0}, {1}},
        {"a stand that does not exist", {}, 6, {}, -1, {0, 0, 1}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Play p = firstLevel();
        for (int s : c.before) landAll(p, p.tap(s));
        const PlayEvents events = p.tap(c.tap);
        EXPECT_EQ(kinds(events), c.events);
        landAll(p, events);
        EXPECT_EQ(p.sourceStand(), c.source);
        EXPECT_EQ(colours(p, 0), c.stand0);
        EXPECT_EQ(colours(p, 3), c.stand3);
    }
}

TEST(Play, EventsNameTheBallAndWhereItGoes) {
    Play p = firstLevel();
    const PlayEvent lift = p.tap(0).at(0);
    EXPECT_EQ(lift.ball, (BallId{0, 2}));
    EXPECT_EQ(lift.stand, 0);
    EXPECT_EQ(lift.slot, 2);
    EXPECT_TRUE(p.busy()) << "until the ball has risen";
    EXPECT_TRUE(p.landed(lift.flight).empty());
    EXPECT_FALSE(p.busy());
    EXPECT_EQ(p.heldBall(), (BallId{0, 2}));
    EXPECT_EQ(p.count(0), 3) << "a lifted ball still counts on its stand";

    // Onto the empty stand: the ball's own cell travels with it.
    const PlayEvent drop = p.tap(3).at(0);
    EXPECT_EQ(drop.from, 0);
    EXPECT_EQ(drop.stand, 3);
    EXPECT_EQ(drop.slot, 0);
    EXPECT_EQ(drop.ball, (BallId{0, 2}));
    EXPECT_EQ(p.stand(3).at(0).id, (BallId{0, 2}));
    EXPECT_EQ(p.valUndo(), 1);
    EXPECT_TRUE(p.landed(drop.flight).empty()) << "no completion check after a drop";
    EXPECT_TRUE(p.landed(drop.flight).empty()) << "a flight lands once";

    // Another colour on a stand with room: the ball goes back down, and once it is there stand
    // 3's top rises.
    landAll(p, p.tap(1));
    const PlayEvent swap = p.tap(3).at(0);
    EXPECT_EQ(swap.kind, Kind::Swapped);
    EXPECT_EQ(swap.ball, (BallId{1, 2}));
    EXPECT_EQ(swap.stand, 1);
    EXPECT_EQ(swap.slot, 2);
    EXPECT_EQ(swap.other, 3);
    const PlayEvents after = p.landed(swap.flight);
    ASSERT_EQ(kinds(after), std::vector<Kind>{Kind::Lifted});
    EXPECT_EQ(after[0].ball, (BallId{0, 2}));
    EXPECT_EQ(p.sourceStand(), 3);
    EXPECT_EQ(p.valUndo(), 1) << "a swap is no move";
    EXPECT_EQ(colours(p, 1), (std::vector<int>{2, 1, 0}));
    EXPECT_EQ(colours(p, 3), std::vector<int>{1});
}

TEST(Play, AStandIsFinishedOnceItsLastBallIsDownAndThenRefusesTaps) {
    Play p = firstLevel();
    landAll(p, p.play(Move{0, 3}));
    landAll(p, p.tap(1));
    const PlayEvent move = p.tap(0).at(0);
    EXPECT_EQ(p.count(0), 3) << "counted at the tap";
    EXPECT_TRUE(p.checkFinished().empty()) << "not while its last ball is on the way";
    EXPECT_TRUE(p.landed(move.flight).empty());
    const PlayEvents landing = p.checkFinished();
    ASSERT_EQ(kinds(landing), std::vector<Kind>{Kind::StandFinished});
    EXPECT_EQ(landing[0].stand, 0);
    EXPECT_EQ(landing[0].count, 2);
    EXPECT_TRUE(p.isCompleted(0));
    EXPECT_EQ(p.complete(), 2);
    EXPECT_EQ(p.valUndo(), 0) << "moves before a finished stand cannot be taken back";
    EXPECT_TRUE(p.checkFinished().empty()) << "counted once";
    // A full stand of mixed colours is not finished.
    EXPECT_FALSE(p.isCompleted(2));

    // A ball taken off a stand again opens it.
    Play q = firstLevel();
    q.play(Move{0, 3});
    q.play(Move{1, 0});
    ASSERT_TRUE(q.isCompleted(0));
    q.play(Move{3, 4});
    ASSERT_EQ(q.valUndo(), 1);
    ASSERT_TRUE(q.undo().has_value());
    EXPECT_TRUE(q.isCompleted(0)) << "the undone move did not touch it";
}

// A drop back checks the stands a moment later; a move tapped meanwhile must not have its stand
// finished before its ball is down.
TEST(Play, TheCheckAfterADropBackLeavesAStandWithABallOnTheWay) {
    Play p = firstLevel();
    p.play(Move{0, 3}); // stand 0 holds 0 0
    landAll(p, p.tap(3));
    const PlayEvent back = p.tap(1).at(0); // full: the 1 goes back, stand 1's 0 rises
    ASSERT_EQ(back.kind, Kind::DroppedBack);
    landAll(p, p.landed(back.flight));
    const PlayEvent move = p.tap(0).at(0); // 0 onto 0 0
    ASSERT_EQ(move.kind, Kind::Moved);
    EXPECT_TRUE(p.checkFinished().empty());
    EXPECT_FALSE(p.isCompleted(0));
    p.landed(move.flight);
    EXPECT_EQ(kinds(p.checkFinished()), std::vector<Kind>{Kind::StandFinished});
}

TEST(Play, UndoTakesBackTheNewestMoveFirstAndWaitsForFlights) {
    Play p = firstLevel();
    p.play(Move{0, 3});
    p.play(Move{3, 4});
    const PlayEvent lift = p.tap(4).at(0);
    EXPECT_FALSE(p.undo().has_value()) << "not while a ball rises";
    p.landed(lift.flight);
    p.hold();
    EXPECT_FALSE(p.undo().has_value()) << "not while the play is held";
    p.release();

    // With that ball in hand: it goes back quietly, then the move 3 → 4 is taken back.
    const auto undone = p.undo();
    ASSERT_TRUE(undone.has_value());
    ASSERT_EQ(kinds(*undone), (std::vector<Kind>{Kind::PutBack, Kind::TakenBack}));
    EXPECT_EQ((*undone)[1].from, 4);
    EXPECT_EQ((*undone)[1].stand, 3);
    EXPECT_EQ((*undone)[1].slot, 0);
    EXPECT_EQ((*undone)[1].count, 1);
    EXPECT_EQ(p.sourceStand(), -1);
    EXPECT_TRUE(p.busy()) << "the ball taken back is on its way";
    p.landed((*undone)[1].flight);
    EXPECT_FALSE(p.busy()) << "the ball put back does not hold the player up";
    EXPECT_TRUE(p.checkFinished().empty()) << "but keeps its stand open while it flies";
    p.landed((*undone)[0].flight);

    landAll(p, p.undo().value());
    EXPECT_EQ(colours(p, 0), (std::vector<int>{0, 0, 1}));
    const auto nothing = p.undo();
    ASSERT_TRUE(nothing.has_value());
    EXPECT_TRUE(nothing->empty()) << "nothing recorded";
}

TEST(Play, OnlyTheLatestFiftyMovesAreKept) {
    // Pack 0 level 2: stand 1 holds a lone 3, stand 3 holds 4 3 and stand 6 is empty. Sixty
    // moves carry the lone ball round 1, 6 and 3, so the position repeats every third move.
    const LevelEntry& e = levelEntry(0, 1);
    Play p = Play::forLevel(decodeLevel(e.tubes, e.extraStand));
    const Move round[] = {{1, 6}, {6, 3}, {3, 1}};
    for (int i = 0; i < 60; ++i) p.play(round[i % 3]);
    EXPECT_EQ(p.valUndo(), 50);
    for (int i = 0; i < 50; ++i) landAll(p, *p.undo());
    EXPECT_EQ(p.valUndo(), 0);
    // Back to after move 10, with the ball on stand 6; a history of 48 would end after move 12
    // with it on stand 1, one of 52 after move 8 with it on stand 3.
    EXPECT_EQ(colours(p, 6), std::vector<int>{3});
    EXPECT_TRUE(colours(p, 1).empty());
    EXPECT_EQ(colours(p, 3), (std::vector<int>{4, 3}));
    EXPECT_TRUE(p.undo()->empty()) << "nothing older is kept";
}

TEST(Play, RestartSendsEveryBallHomeAndKeepsTheLocks) {
    Play p = firstLevel();
    p.play(Move{0, 3});
    p.play(Move{1, 0});
    p.open(5);
    const PlayEvent lift = p.tap(2).at(0);
    EXPECT_FALSE(p.restart().has_value()) << "not while a ball rises";
    p.landed(lift.flight);
    const auto reset = p.restart();
    ASSERT_TRUE(reset.has_value());
    ASSERT_EQ(reset->size(), 10u);
    EXPECT_EQ(reset->front().kind, Kind::Restarted);
    EXPECT_EQ(reset->front().count, 3);
    std::map<int, int> homes;
    for (size_t i = 1; i < reset->size(); ++i) {
        const PlayEvent& e = (*reset)[i];
        EXPECT_EQ(e.kind, Kind::SentHome);
        EXPECT_EQ(e.ball, (BallId{e.stand, e.slot})) << "each ball to the cell it was made in";
        ++homes[e.stand];
    }
    EXPECT_EQ(homes, (std::map<int, int>{{0, 3}, {1, 3}, {2, 3}}));
    EXPECT_FALSE(p.busy()) << "the screen holds the play while the balls go home";
    landAll(p, *reset);
    EXPECT_EQ(p.complete(), 3);
    EXPECT_FALSE(p.isCompleted(0));
    EXPECT_EQ(p.valUndo(), 0);
    EXPECT_EQ(p.sourceStand(), -1);
    EXPECT_EQ(p.lock(5), StandLock::Open);
    EXPECT_EQ(p.board().stands(), firstLevel().board().stands());
}

TEST(Play, LockedAndEarnedStands) {
    struct Case {
        const char* what;
        bool earned;
        bool ballInHand;
        bool offers;
    };
    const Case cases[] = {
        {"locked, empty hand", false, false, true},
        {"locked, ball in hand", false, true, true},
        {"earned and opening, empty hand", true, false, false},
        {"earned and opening, ball in hand", true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Play p = firstLevel(c.earned);
        EXPECT_EQ(p.lock(5), c.earned ? StandLock::Opening : StandLock::Locked);
        EXPECT_TRUE(p.board().isLocked(5)) << "the solver may not use it yet";
        if (c.ballInHand) landAll(p, p.tap(0));
        const PlayEvents events = p.tap(std::vector<int>{5, 3});
        EXPECT_EQ(kinds(events),
                  c.offers ? std::vector<Kind>{Kind::UnlockOffered} : std::vector<Kind>{})
            << "an offer ends the touch";
        EXPECT_EQ(p.unlockTarget(), c.offers ? 5 : -1);
        EXPECT_EQ(p.count(5), 0);
        p.open(5);
        EXPECT_FALSE(p.board().isLocked(5));
        if (c.ballInHand) {
            EXPECT_EQ(kinds(p.tap(5)), std::vector<Kind>{Kind::DroppedIntoEmpty});
        }
    }
}

TEST(Play, SpareStandsLockByCapacity) {
    struct Case {
        int capacity;
        bool earned;
        std::vector<StandLock> lastTwo;
    };
    const Case cases[] = {
        {3, false, {StandLock::Open, StandLock::Locked}},
        {3, true, {StandLock::Open, StandLock::Opening}},
        {4, false, {StandLock::Open, StandLock::Locked}},
        {5, false, {StandLock::Locked, StandLock::Locked}},
        {6, true, {StandLock::Opening, StandLock::Locked}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.capacity << " " << c.earned);
        const std::string tube(static_cast<size_t>(c.capacity), '0');
        const Play p = Play::forLevel(decodeLevel({tube}, 0), c.earned);
        const int n = p.standCount();
        EXPECT_EQ((std::vector<StandLock>{p.lock(n - 2), p.lock(n - 1)}), c.lastTwo);
    }
}

TEST(Play, PrintableMovesPlayAsTwoTaps) {
    Play p = firstLevel();
    ASSERT_TRUE(p.play("0 3").has_value());
    EXPECT_EQ(colours(p, 3), std::vector<int>{1});
    EXPECT_FALSE(p.play("0 to 3").has_value());
    EXPECT_FALSE(p.play("").has_value());
    // An illegal move plays as the taps it is: onto another colour the balls swap in the hand,
    // after the ball in hand has gone back.
    landAll(p, p.tap(1));
    ASSERT_TRUE(p.play("2 3").has_value());
    EXPECT_EQ(colours(p, 1), (std::vector<int>{2, 1, 0}));
    EXPECT_EQ(colours(p, 2), (std::vector<int>{2, 1, 2}));
    EXPECT_EQ(colours(p, 3), std::vector<int>{1});
    EXPECT_EQ(p.sourceStand(), 3);
    EXPECT_FALSE(p.busy());
}

// Every level of every pack, played by its shortest solution through the play model alone.
TEST(PlayCatalogue, EveryLevelPlaysToSolvedByItsShortestSolution) {
    std::map<std::pair<int, int>, std::vector<Move>> solved; // by layout and extra stands
    for (int pack = 0; pack < kPackCount; ++pack)
        for (int level = 0; level < kPackSizes[static_cast<size_t>(pack)]; ++level) {
            SCOPED_TRACE(testing::Message() << "pack " << pack << " level " << level + 1);
            const LevelEntry& e = levelEntry(pack, level);
            Play p = Play::forLevel(decodeLevel(e.tubes, e.extraStand));
            auto& moves = solved[{e.layout, e.extraStand}];
            if (moves.empty()) {
                const Solution s = solve(p.board());
                ASSERT_EQ(s.status, SolveStatus::Solved);
                ASSERT_TRUE(s.shortest);
                moves = s.moves;
            }
            Board expected = p.board();
            bool ended = false;
            for (const Move m : moves) {
                ASSERT_FALSE(ended) << "solved before the last move";
                ASSERT_TRUE(expected.apply(m)) << m.toString();
                const auto events = p.play(m.toString());
                ASSERT_TRUE(events.has_value());
                for (const PlayEvent& ev : *events) ended |= ev.kind == Kind::Solved;
                ASSERT_EQ(p.board(), expected) << m.toString();
            }
            EXPECT_TRUE(ended);
            EXPECT_EQ(p.complete(), 0);
            EXPECT_FALSE(p.busy());
        }
}
