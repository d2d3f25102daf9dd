// The monkey: the real app from start-up, driven by a fixed-seed stream of random input (taps
// anywhere, taps on what is on screen, drags, Back, trips to the background, clock jumps) while
// the plug-ins answer at random, also from a store a player has edited by hand. It asserts only
// that nothing breaks and that a few things that must always hold do hold.
//
// Longer local runs: TINTWELL_MONKEY_STEPS=N (actions per case) and TINTWELL_MONKEY_SEED_BASE=K
// (added to every seed of the table); the screens each case must reach are then not asked for.
#include "AppHarness.h"
#include "app/StoredKeys.h"
#include "engine/Button.h"
#include "engine/Menu.h"
#include "engine/Renderer.h"
#include "puzzle/BallSortMix.h"
#include "puzzle/model/Catalogue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <functional>
#include <map>
#include <ostream>
#include <random>
#include <set>
#include <string>
#include <typeinfo>
#include <vector>

namespace {

using Store = tw::SettingsStore;

// A player's hand edits of the store, each a different kind of damage.
enum class Edit { None, OutOfRange, Extremes, WrongTypes, Everything, NearRewards };

void damage(Store& s, Edit edit) {
    auto everyKey = [&](auto&& put) {
        for (const char* k : {keys::LaunchTWS, keys::LaunchTWS1, keys::isSFX, keys::isMUSIC,
                              keys::isVIBRATE, keys::gCoin, keys::globleBall, keys::globleSkin,
                              keys::globleUndo, keys::isBallSortDemo, keys::BallSortLvl10,
                              keys::FirstTimeRateUs, keys::isThemeChange})
            put(std::string(k));
        for (int p = 0; p < kPackCount; ++p) {
            put(keys::gTWisLvlOpen(p));
            put(keys::gTWCrntLvl(p));
        }
        for (int page = 0; page < 2; ++page)
            for (int item = 1; item <= 8; ++item) put(keys::gTheme(page, item));
    };
    switch (edit) {
    case Edit::None:
        return;
    case Edit::OutOfRange:
        s.setBool(keys::LaunchTWS, true);
        s.setBool(keys::LaunchTWS1, true);
        s.setBool(keys::isBallSortDemo, true);
        for (int p = 0; p < kPackCount; ++p) {
            s.setBool(keys::gTWisLvlOpen(p), true);
            s.setInt(keys::gTWCrntLvl(p), p % 2 ? kPackSizes[p] + 7 : -3);
        }
        s.setInt(keys::gCoin, -50);
        s.setInt(keys::globleBall, 9);
        s.setInt(keys::globleSkin, -1);
        s.setInt(keys::globleUndo, -4);
        s.setInt(keys::BallSortLvl10, 3);
        return;
    case Edit::Extremes:
        s.setBool(keys::LaunchTWS, true);
        s.setBool(keys::LaunchTWS1, true);
        s.setBool(keys::isBallSortDemo, true);
        for (int p = 0; p < kPackCount; ++p) {
            s.setBool(keys::gTWisLvlOpen(p), p != 2);
            s.setInt(keys::gTWCrntLvl(p), p % 2 ? INT_MAX : INT_MIN);
        }
        s.setInt(keys::gCoin, INT_MAX);
        s.setInt(keys::globleBall, INT_MIN);
        s.setInt(keys::globleSkin, INT_MAX);
        s.setInt(keys::globleUndo, INT_MAX);
        return;
    case Edit::WrongTypes:
        // Every boolean key holds a number and every number a boolean.
        everyKey([&](const std::string& k) {
            bool isBool = !(k == keys::gCoin || k == keys::globleBall || k == keys::globleSkin ||
                            k == keys::globleUndo || k.rfind("gTWCrntLvl_", 0) == 0);
            if (isBool)
                s.setInt(k, 7);
            else
                s.setBool(k, true);
        });
        return;
    case Edit::NearRewards:
        // Not damaged: each open pack one level before a reward (rate-us, gift, tenth level).
        s.setBool(keys::LaunchTWS, true);
        s.setBool(keys::LaunchTWS1, true);
        s.setBool(keys::isSFX, true);
        s.setBool(keys::isBallSortDemo, true);
        for (int p = 0; p < 3; ++p) s.setBool(keys::gTWisLvlOpen(p), true);
        s.setInt(keys::gTWCrntLvl(0), 4);
        s.setInt(keys::gTWCrntLvl(1), 3);
        s.setInt(keys::gTWCrntLvl(2), 9);
        s.setBool(keys::BallSortLvl10, true);
        s.setInt(keys::gCoin, 500);
        return;
    case Edit::Everything:
        // The last pack complete and every other almost, every theme owned, coins nearly full.
        s.setBool(keys::LaunchTWS, true);
        s.setBool(keys::LaunchTWS1, true);
        s.setBool(keys::isBallSortDemo, true);
        for (int p = 0; p < kPackCount; ++p) {
            s.setBool(keys::gTWisLvlOpen(p), true);
            s.setInt(keys::gTWCrntLvl(p), p == 4 ? kPackSizes[p] : kPackSizes[p] - 1);
        }
        for (int page = 0; page < 2; ++page)
            for (int item = 1; item <= 8; ++item) s.setBool(keys::gTheme(page, item), true);
        s.setInt(keys::gCoin, INT_MAX - 5);
        s.setInt(keys::globleBall, 8);
        s.setInt(keys::globleSkin, 8);
        s.setBool(keys::FirstTimeRateUs, true);
        return;
    }
}

const char* editName(Edit e) {
    switch (e) {
    case Edit::None:
        return "Fresh";
    case Edit::OutOfRange:
        return "OutOfRange";
    case Edit::Extremes:
        return "Extremes";
    case Edit::WrongTypes:
        return "WrongTypes";
    case Edit::Everything:
        return "Everything";
    case Edit::NearRewards:
        return "NearRewards";
    }
    return "?";
}

struct Case {
    uint32_t seed;
    Edit edit;
    tw::Size frame;
    int steps;
    // Screens this seed reaches in its steps: the run shows that the checks of each had their
    // turn. A change of the game that sends a seed elsewhere needs another seed; the line each
    // run prints says which screens it reached.
    std::vector<std::string> reaches;
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << "seed " << c.seed << ", " << c.steps << " actions";
}

int stepsFor(const Case& c) {
    if (const char* env = std::getenv("TINTWELL_MONKEY_STEPS")) return std::max(1, std::atoi(env));
    return c.steps;
}
uint32_t seedFor(const Case& c) {
    const char* env = std::getenv("TINTWELL_MONKEY_SEED_BASE");
    return c.seed + (env ? static_cast<uint32_t>(std::atoi(env)) : 0u);
}

bool shown(const tw::Node* n) {
    for (; n; n = n->parent())
        if (!n->isVisible()) return false;
    return true;
}

// A short way to solve the board from here, if one is found within a small search; the monkey
// follows it now and then so that levels get solved and the panels after them get their turn.
std::vector<Move> findSolution(const Board& start, int budget = 4000) {
    std::vector<Move> path;
    std::set<std::vector<std::vector<int>>> seen;
    std::function<bool(const Board&)> dfs = [&](const Board& b) {
        if (b.isSolved()) return true;
        if (--budget < 0 || !seen.insert(b.stands()).second) return false;
        auto pure = [&](int s) {
            const auto& st = b.stand(s);
            return std::all_of(st.begin(), st.end(), [&](int c) { return c == st.back(); });
        };
        std::vector<Move> moves = b.legalMoves();
        // Onto a stand of its own colour only first, then onto its colour, then into an empty
        // stand; a stand of one colour never moves into an empty one or onto a mixed one.
        auto rank = [&](const Move& m) { return b.isEmpty(m.to) ? 2 : pure(m.to) ? 0 : 1; };
        std::stable_sort(moves.begin(), moves.end(),
                         [&](const Move& x, const Move& y) { return rank(x) < rank(y); });
        for (const Move& m : moves) {
            if (pure(m.from) && (b.isEmpty(m.to) || !pure(m.to))) continue;
            Board next = b;
            next.apply(m);
            path.push_back(m);
            if (dfs(next)) return true;
            path.pop_back();
        }
        return false;
    };
    if (!dfs(start)) path.clear();
    return path;
}

class Monkey {
public:
    explicit Monkey(uint32_t seed) : rng_(seed) {
        if (trace_) std::setvbuf(stdout, nullptr, _IOLBF, 0);
    }
    // The app of the current life.
    void attach(AppHarness& h) {
        h_ = &h;
        plan_.clear();
    }

    // One random action, then the checks.
    void step() {
        nodes_ = h_->director().nodesInDrawOrder();
        int roll = pick(100);
        if (trace_) {
            std::string layers;
            for (tw::Node* n : nodes_)
                if (dynamic_cast<tw::Layer*>(n)) layers += std::string(n->typeName()) + " ";
            std::printf("monkey: roll %d input %d push %d theme %d rate %d t=%.2f %s\n", roll,
                        h_->engine->events().isEnabled(), gameState().isPushScene(),
                        gameState().isTheme, gameState().isRateUsPopup, h_->director().time(),
                        layers.c_str());
        }
        if (roll < 40)
            tapSomething();
        else if (roll < 50)
            h_->tap(anywhere());
        else if (roll < 55)
            drag();
        else if (roll < 60)
            h_->back();
        else if (roll < 62)
            holdAndSecondFinger();
        else if (roll < 64)
            trip();
        else if (roll < 70)
            shufflePlugins();
        else if (roll < 72)
            strayCallback();
        else if (roll < 80 || (roll < 90 && h_->findType<BallSortMix>()))
            playWell();
        else
            wait();
    }

    // Hands the plug-ins a random mood: videos there or not, watched or abandoned.
    void shufflePlugins() {
        FakePlugins& f = h_->fakes;
        f.ad.available.clear();
        if (pick(2)) f.ad.available.insert(kRewardedPlacement);
        f.ad.cacheLoads = pick(3) == 0;
        f.video.ready.clear();
        if (pick(3) == 0) f.video.ready.insert(kRewardedVideoPlacement);
        switch (pick(5)) {
        case 0:
            f.ad.afterShow[kRewardedPlacement] = FakeAdPlugin::watched(kRewardedPlacement);
            break;
        case 1:
            f.ad.afterShow[kRewardedPlacement] = FakeAdPlugin::closedEarly(kRewardedPlacement);
            break;
        case 2:
            f.ad.afterShow[kRewardedPlacement] = {};
            break; // never comes back
        case 3:
            f.ad.afterShow[kRewardedPlacement] = {
                [](AdListener& l) { l.onAdFailedToPresent(kRewardedPlacement, "no fill"); }};
            break;
        default: {
            // Paid twice over.
            auto twice = FakeAdPlugin::watched(kRewardedPlacement);
            twice.insert(twice.begin() + 2, twice[1]);
            f.ad.afterShow[kRewardedPlacement] = twice;
        }
        }
        int state = pick(4);
        f.video.afterShow[kRewardedVideoPlacement] =
            state == 3 ? std::vector<FakeVideoNetwork::Callback>{}
                       : FakeVideoNetwork::finished(kRewardedVideoPlacement, state);
    }

    // Drawn from the generator's own numbers, which the standard fixes, rather than through a
    // distribution, which each standard library implements its own way: a seed plays the same
    // in the desktop build and in the browser build.
    int pick(int n) { return static_cast<int>(rng_() % static_cast<uint32_t>(n)); }
    float between(float lo, float hi) {
        return lo + (hi - lo) * static_cast<float>(static_cast<double>(rng_()) / 4294967296.0);
    }

    // One stored value replaced by a damaged one; returns its key.
    std::string editOne(Store& s) {
        static const int32_t values[] = {-1, 9, 10, 360, -250, INT_MIN, INT_MAX, 7};
        const int p = pick(kPackCount);
        const std::string keysToEdit[] = {
            keys::gTWCrntLvl(p),  keys::gTWisLvlOpen(p), keys::gCoin,
            keys::globleBall,     keys::globleSkin,      keys::globleUndo,
            keys::isBallSortDemo, keys::BallSortLvl10,   keys::gTheme(pick(2), 1 + pick(8)),
            keys::isThemeChange};
        const std::string& k = keysToEdit[pick(10)];
        if (pick(4) == 0)
            s.setBool(k, pick(2));
        else
            s.setInt(k, values[pick(8)]);
        return k;
    }

private:
    tw::Vec2 anywhere() { return {between(-20, 788), between(-20, 1044)}; }

    // Something drawn on screen: buttons and menu items more often than plain sprites.
    tw::Vec2 somewhere() {
        std::vector<const tw::Node*> heavy, light;
        const tw::Rect screen{0, 0, 768, 1024};
        for (const tw::Node* n : nodes_) {
            if (n->describe().empty() || !shown(n)) continue;
            tw::Rect r = n->worldBoundingBox();
            if (r.size.width <= 0 || r.size.height <= 0 || !r.intersectsRect(screen)) continue;
            // A background filling the screen says nothing about where to tap.
            if (r.size.width > 700 && r.size.height > 900) continue;
            bool control = dynamic_cast<const tw::MenuItemImage*>(n) ||
                           dynamic_cast<const tw::Button*>(n) ||
                           dynamic_cast<const tw::Sprite*>(n->parent()) == nullptr;
            (control ? heavy : light).push_back(n);
        }
        const std::vector<const tw::Node*>& from =
            heavy.empty() ? light : (light.empty() || pick(3) ? heavy : light);
        if (from.empty()) return anywhere();
        const tw::Node* chosen = from[static_cast<size_t>(pick(static_cast<int>(from.size())))];
        if (trace_)
            std::printf("monkey: at %s %s\n", chosen->typeName(), chosen->describe().c_str());
        tw::Rect r = chosen->worldBoundingBox();
        float fx = between(0.2f, 0.8f);
        float fy = between(0.2f, 0.8f);
        return {r.origin.x + r.size.width * fx, r.origin.y + r.size.height * fy};
    }

    void tapSomething() {
        tw::Vec2 at = somewhere();
        if (trace_) std::printf("monkey: tap %.0f %.0f\n", at.x, at.y);
        // Mostly give the press animation time to end, so the monkey really goes places.
        if (pick(4)) h_->frames(pick(70));
    }

    void drag() {
        tw::Vec2 from = pick(2) ? somewhere() : anywhere();
        tw::Vec2 to =
            pick(2) ? anywhere() : tw::Vec2{from.x + between(-60, 60), from.y + between(-600, 600)};
        h_->drag(from, to, 1 + pick(12));
    }

    // A finger held while another taps, then both lift (or the first is cancelled).
    void holdAndSecondFinger() {
        auto& ev = h_->engine->events();
        tw::Vec2 a = somewhere(), b = somewhere();
        ev.touchBegan(a, 0);
        h_->frames(pick(20));
        ev.touchBegan(b, 1);
        ev.touchEnded(b, 1);
        h_->frames(pick(20));
        if (pick(2))
            ev.touchEnded(a, 0);
        else
            ev.touchCancelled(0);
    }

    // To the background and back, with a tap or Back in between now and then.
    void trip() {
        h_->app->applicationDidEnterBackground();
        h_->frames(pick(30));
        if (pick(3) == 0) h_->tap(anywhere());
        if (pick(4) == 0) h_->back();
        h_->app->applicationWillEnterForeground();
    }

    // A listener callback no show asked for: late, doubled or out of order.
    void strayCallback() {
        FakePlugins& f = h_->fakes;
        switch (pick(6)) {
        case 0:
            f.ad.fire([](AdListener& l) { l.onRewardEarned(kRewardedPlacement, "coins", 1); });
            break;
        case 1:
            f.ad.fire([](AdListener& l) { l.onAdClosed(kRewardedPlacement); });
            break;
        case 2:
            f.ad.fire([](AdListener& l) { l.onAdWillClose(kRewardedPlacement); });
            break;
        case 3:
            f.ad.fire([](AdListener& l) { l.onAdReceived(kBannerPlacement); });
            break;
        case 4:
            f.video.fire([](VideoListener& l) {
                l.onFinished(kRewardedVideoPlacement, VideoListener::kFinishCompleted);
            });
            break;
        default:
            f.video.fire([](VideoListener& l) { l.onError(3, "gone"); });
            break;
        }
    }

    // One move of a solution, when a game scene is up and a short one is found.
    // A run of moves of a solution, when a game scene is up and a short search finds one.
    void playWell() {
        const int moves = 1 + pick(15);
        for (int k = 0; k < moves; ++k) {
            auto* game = h_->findType<BallSortMix>();
            if (!game || h_->director().isInTransition()) return wait();
            if (game->sourceStand() != -1) {
                // Put the ball in hand back first.
                h_->tap(game->stand(game->sourceStand()));
                h_->frames(10);
                continue;
            }
            Board b = game->board();
            if (!(b == planFor_) || plan_.empty()) {
                plan_ = findSolution(b);
                std::reverse(plan_.begin(), plan_.end());
            }
            if (plan_.empty()) return wait();
            Move m = plan_.back();
            plan_.pop_back();
            h_->tap(game->stand(m.from));
            h_->frames(6);
            // The first tap may have been the one that sends the scene away.
            if (h_->findType<BallSortMix>() != game || h_->director().isInTransition()) return;
            h_->tap(game->stand(m.to));
            h_->frames(20);
            planFor_ = b;
            planFor_.apply(m);
            if (!h_->findType<BallSortMix>() || !(h_->findType<BallSortMix>()->board() == planFor_))
                return;
        }
    }

    void wait() {
        int r = pick(100);
        if (r < 60)
            h_->frames(1 + pick(30));
        else if (r < 92)
            h_->frames(30 + pick(150));
        else
            h_->frames(300 + pick(420));
    }

    AppHarness* h_ = nullptr;
    std::mt19937 rng_;
    std::vector<tw::Node*> nodes_;
    std::vector<Move> plan_;
    Board planFor_;
    bool trace_ = std::getenv("TINTWELL_MONKEY_TRACE") != nullptr;
};

// What must hold after every action.
class Invariants {
public:
    // `damaged`: the store as the player left it, before the first start.
    Invariants(const Store& damaged, bool storeWasSound) : sound_(storeWasSound) {
        for (auto& [k, v] : damaged.values()) initial_[k] = v;
    }
    void attach(AppHarness& h) {
        h_ = &h;
        boardKey_ = {};
    }
    // A key the player damaged by hand: from now on the damaged value may stay as it is, and
    // only what the game writes over it must be sound.
    void edited(const Store& s, const std::string& key) {
        damaged_.insert(key);
        initial_[key] = s.values().at(key);
    }

    void check(int step) {
        SCOPED_TRACE("after action " + std::to_string(step));
        tw::Director& d = h_->director();
        ASSERT_NE(d.runningScene(), nullptr);

        int scenes = 0;
        for (tw::Node* n : d.nodesInDrawOrder())
            if (dynamic_cast<tw::Scene*>(n) && n->parent() == nullptr) ++scenes;
        if (d.isInTransition())
            ASSERT_LE(scenes, 2);
        else
            ASSERT_EQ(scenes, 1);
        for (tw::Node* n : d.nodesInDrawOrder())
            if (dynamic_cast<tw::Layer*>(n)) ++screens_[n->typeName()];

        ASSERT_GE(gameState().whichLevel, 0);
        ASSERT_LT(gameState().whichLevel, kPackCount);
        for (const std::string& line : h_->logs)
            ASSERT_EQ(line.rfind("missing image", 0), std::string::npos) << line;
        h_->logs.clear();

        checkStore();
        checkBoard();
    }

    const std::map<std::string, int>& screens() const { return screens_; }
    // Actions after which a game scene's board was checked.
    int boardChecks() const { return boardChecks_; }

private:
    // Whatever the game itself writes is in range; values it has not touched may stay damaged.
    void checkStore() {
        Store& s = *h_->store;
        auto changed = [&](const std::string& k) {
            auto it = initial_.find(k);
            auto now = s.values().find(k);
            if (now == s.values().end()) return false;
            return it == initial_.end() || !(it->second == now->second);
        };
        auto sound = [&](const std::string& k) { return sound_ && !damaged_.count(k); };
        for (int p = 0; p < kPackCount; ++p) {
            std::string k = keys::gTWCrntLvl(p);
            if (sound(k) || changed(k)) {
                ASSERT_GE(s.getInt(k), 0) << k;
                ASSERT_LE(s.getInt(k), kPackSizes[p]) << k;
            }
        }
        for (const char* k : {keys::globleBall, keys::globleSkin})
            if (sound(k) || changed(k)) {
                ASSERT_GE(s.getInt(k), 0) << k;
                ASSERT_LE(s.getInt(k), 8) << k;
            }
        for (const char* k : {keys::gCoin, keys::globleUndo})
            if (sound(k)) {
                ASSERT_GE(s.getInt(k), 0) << k;
            }
    }

    // Balls only move: per colour, a game scene keeps the balls it was built with.
    void checkBoard() {
        auto* game = h_->findType<BallSortMix>();
        if (!game) return;
        // A game scene on its way out may already have moved whichSubLevel on.
        if (h_->director().isInTransition()) return;
        ASSERT_GE(gameState().whichSubLevel, 0);
        ASSERT_LT(gameState().whichSubLevel,
                  kPackSizes[static_cast<size_t>(gameState().whichLevel)]);
        Board b = game->board();
        std::map<int, int> colours;
        for (int s = 0; s < b.standCount(); ++s) {
            ASSERT_LE(static_cast<int>(b.stand(s).size()), b.capacity()) << "stand " << s;
            ASSERT_EQ(game->standBalls(s).size(), b.stand(s).size()) << "stand " << s;
            for (size_t j = 0; j < b.stand(s).size(); ++j) {
                ++colours[b.stand(s)[j]];
                tw::Sprite* ball = game->ball(game->standBalls(s)[j]);
                ASSERT_NE(ball, nullptr);
                ASSERT_EQ(ball->tag(), b.stand(s)[j]) << "stand " << s << " ball " << j;
            }
        }
        ++boardChecks_;
        checkSprites(*game, b);
        // A new scene can be allocated where the old one was, so the level itself is part of
        // what tells one board from the next.
        const BoardKey key{
            h_->director().runningScene(), game,        game->index(), gameState().whichLevel,
            gameState().whichSubLevel,     b.capacity()};
        if (key != boardKey_) {
            boardKey_ = key;
            colours_ = colours;
        }
        ASSERT_EQ(colours, colours_);
    }

    // Once every ball has come to rest the sprites show the board: each ball in its cell's slot
    // (a lifted one above its stand) and each stand's opacity carrying its count.
    void checkSprites(const BallSortMix& game, const Board& b) {
        if (game.isBusy()) return;
        for (int s = 0; s < b.standCount(); ++s)
            for (const auto& cell : game.standBalls(s))
                if (game.ball(cell)->numberOfRunningActions() != 0) return;
        const int cap = game.level().maxStack;
        for (int s = 0; s < b.standCount(); ++s) {
            const auto& cells = game.standBalls(s);
            for (size_t j = 0; j < cells.size(); ++j) {
                const bool lifted = game.sourceStand() == s && j + 1 == cells.size();
                tw::Vec2 want = game.slotPosition(s, lifted ? cap : static_cast<int>(j));
                tw::Vec2 at = game.ball(cells[j])->position();
                ASSERT_NEAR(at.x, want.x, 0.5f) << "stand " << s << " ball " << j;
                ASSERT_NEAR(at.y, want.y, 0.5f) << "stand " << s << " ball " << j;
            }
            const int count = static_cast<int>(cells.size());
            ASSERT_EQ(game.stand(s)->opacity(), game.isCompleted(s) ? 254 - cap : 255 - count)
                << "stand " << s;
        }
    }

    AppHarness* h_ = nullptr;
    bool sound_;
    std::map<std::string, Store::Value> initial_;
    std::set<std::string> damaged_;
    std::map<std::string, int> screens_;
    int boardChecks_ = 0;
    struct BoardKey {
        const void* scene = nullptr;
        const BallSortMix* game = nullptr;
        int index = -1, pack = -1, level = -1, capacity = -1;
        bool operator==(const BoardKey&) const = default;
    };
    BoardKey boardKey_;
    std::map<int, int> colours_;
};

class MonkeyRun : public testing::TestWithParam<Case> {};

// Every life is a start of the app on the store the last one left behind, at a random moment
// of whatever it was doing (the process killed in the background, or simply closed).
TEST_P(MonkeyRun, NothingBreaks) {
    const Case& c = GetParam();
    const uint32_t seed = seedFor(c);
    tw::MemorySettings store;
    damage(store, c.edit);
    Monkey monkey(seed);
    Invariants inv(store, c.edit == Edit::None || c.edit == Edit::Everything ||
                              c.edit == Edit::NearRewards);
    tw::CountingRenderer renderer;
    const int steps = stepsFor(c);
    int lives = 0;
    for (int done = 0; done < steps; ++lives) {
        const int lifeSteps = std::min(steps - done, 200 + monkey.pick(800));
        auto h = std::make_unique<AppHarness>(monkey.pick(3) ? c.frame : tw::Size{1080, 2400});
        tw::seedRandom(seed + static_cast<uint32_t>(lives));
        h->copyStoreFrom(store);
        monkey.attach(*h);
        inv.attach(*h);
        monkey.shufflePlugins();
        h->startUp();
        h->advance(monkey.pick(5) ? 4.5 : 0.5 + monkey.pick(40) / 10.0);
        for (int i = 0; i < lifeSteps; ++i, ++done) {
            SCOPED_TRACE("life " + std::to_string(lives));
            monkey.step();
            inv.check(done);
            if (HasFatalFailure()) return;
            if (i % 16 == 0) h->director().draw(renderer);
        }
        // Whatever was under way settles, or the process ends in the middle of it.
        if (std::getenv("TINTWELL_MONKEY_TRACE")) std::printf("monkey: end of life %d\n", lives);
        if (monkey.pick(2)) {
            h->advance(15);
            inv.check(done);
            if (HasFatalFailure()) return;
            // Whatever happened, the screen it came to rest on answers the player again.
            std::string layers;
            for (tw::Node* n : h->director().nodesInDrawOrder())
                if (dynamic_cast<tw::Layer*>(n)) layers += std::string(n->typeName()) + " ";
            EXPECT_TRUE(h->engine->events().isEnabled()) << "life " << lives << ": " << layers;
        }
        store = tw::MemorySettings();
        for (auto& [key, value] : h->store->values()) {
            if (auto b = std::get_if<bool>(&value))
                store.setBool(key, *b);
            else
                store.setInt(key, std::get<int32_t>(value));
        }
        // Now and then the player edits the file between two starts.
        if (monkey.pick(4) == 0) inv.edited(store, monkey.editOne(store));
    }

    std::string seen;
    for (auto& [name, n] : inv.screens()) seen += name + "=" + std::to_string(n) + " ";
    RecordProperty("screens", seen);
    std::printf("[ monkey   ] seed %u %s, %d lives: %s\n", seed, editName(c.edit), lives,
                seen.c_str());
    if (std::getenv("TINTWELL_MONKEY_STEPS") || std::getenv("TINTWELL_MONKEY_SEED_BASE")) return;
    for (const std::string& screen : c.reaches)
        EXPECT_TRUE(inv.screens().count(screen)) << screen << " never reached; reached: " << seen;
    EXPECT_GT(inv.boardChecks(), 0) << "no board was ever checked";
}

constexpr tw::Size kPhone{1080, 1920}, kTall{1080, 2340};

// Each seed gets past the menus and the settings popup to the board and the panels after it, a
// new player's through the tutorial.
std::vector<std::string> menusAnd(std::vector<std::string> more) {
    for (const char* screen : {"LMBallSort", "LBallSort", "Setting"}) more.emplace_back(screen);
    return more;
}

INSTANTIATE_TEST_SUITE_P(
    Seeds, MonkeyRun,
    testing::Values(
        Case{21, Edit::None, kPhone, 1500, menusAnd({"BallSortDemo", "BallSortMix", "LCBallSort"})},
        Case{46, Edit::None, kTall, 1500,
             menusAnd({"BallSortDemo", "BallSortMix", "LCBallSort", "LCBallSortGift", "RateUsPopup",
                       "Theme"})},
        Case{68, Edit::None, kPhone, 1500,
             menusAnd({"BallSortDemo", "BallSortMix", "LCBallSort", "LCBallSortGift", "RateUsPopup",
                       "Theme"})},
        Case{4, Edit::OutOfRange, kPhone, 1000,
             menusAnd({"BallSortMix", "LCBallSort", "LCBallSortGift"})},
        Case{5, Edit::Extremes, kTall, 1000, menusAnd({"BallSortMix", "LCBallSort"})},
        Case{6, Edit::WrongTypes, kPhone, 1000,
             menusAnd({"BallSortDemo", "BallSortMix", "LCBallSort"})},
        Case{7, Edit::Everything, kPhone, 1000, menusAnd({"BallSortMix", "LCBallSort", "Theme"})},
        Case{8, Edit::NearRewards, kPhone, 1500,
             menusAnd({"BallSortMix", "LCBallSort", "RateUsPopup", "Theme"})}),
    [](const testing::TestParamInfo<Case>& info) {
        return std::string(editName(info.param.edit)) + "_" + std::to_string(info.param.seed);
    });

} // namespace
