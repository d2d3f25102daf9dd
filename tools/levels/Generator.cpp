// Generator of the level catalogue. It plans first and draws positions last:
//  1. fixed levels and fixed shared layouts are pinned;
//  2. every other level gets a capacity, so each band has its exact capacity counts;
//  3. levels are grouped into shared layouts (pairs across packs, repeats within a pack), so the
//     distinct counts per pack and the count of layouts in several packs come out exactly;
//  4. a local search gives every group its tube and colour counts, so each band meets its ranges,
//     most frequent values and letter-coded count;
//  5. each group gets its partial tubes, and finally a random well-mixed position of that shape
//     that the solver proves solvable with the free stands only.
// Everything draws from one seeded generator of our own, so the output is the same everywhere.
#include "Generator.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include "puzzle/model/CatalogueCheck.h"
#include "puzzle/model/LevelDecode.h"
#include "puzzle/model/Solver.h"

namespace {

constexpr std::uint64_t kSeed = 0x7417713117ull;
// States the solver may use to prove a new position solvable (verify allows more).
constexpr std::size_t kProofBudget = 150000;
// States per try while a tight level is grown.
constexpr std::size_t kClimbBudget = 5000;

class Random {
public:
    explicit Random(std::uint64_t seed) : state_(seed) {}
    std::uint64_t next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    int below(int n) {
        return n <= 1 ? 0 : static_cast<int>(next() % static_cast<std::uint64_t>(n));
    }
    double unit() { return static_cast<double>(next() >> 11) * 0x1.0p-53; }
    template <typename T> void shuffle(std::vector<T>& v) {
        for (int i = static_cast<int>(v.size()) - 1; i > 0; --i) std::swap(v[i], v[below(i + 1)]);
    }

private:
    std::uint64_t state_;
};

struct Slot {
    int pack = 0, level = 1; // level from 1
    int band = 0;
    int capacity = 0;
    int group = -1;
};

struct Shape {
    int tubes = 0, colours = 0;
    friend bool operator==(const Shape&, const Shape&) = default;
};

struct Group {
    std::vector<int> slots;
    int capacity = 0;
    Shape shape;
    bool pinned = false;
    int partial = 0;
    std::vector<std::string> tubes;
    int extraStand = 0;
    std::vector<Shape> options; // shapes allowed in every band it touches
};

struct Plan {
    std::vector<Slot> slots;
    std::vector<Group> groups;
    std::array<int, kPackCount> offset{};

    int slotOf(int pack, int level) const { return offset[pack] + level - 1; }
    bool free(int slot) const { return slots[slot].group < 0; }
    int newGroup(std::vector<int> members, int capacity) {
        const int id = static_cast<int>(groups.size());
        groups.push_back({});
        groups.back().capacity = capacity;
        for (int s : members) join(id, s);
        return id;
    }
    void join(int group, int slot) {
        groups[group].slots.push_back(slot);
        slots[slot].group = group;
        slots[slot].capacity = groups[group].capacity;
    }
};

int bandOf(int pack, int level) {
    const auto& table = shapeTable();
    for (std::size_t b = 0; b < table.size(); ++b)
        if (table[b].pack == pack && level >= table[b].first && level <= table[b].last)
            return static_cast<int>(b);
    return 0;
}

// Free slack per level: capacity 4 has two open spare stands, the others need more tubes than
// colours; one or two tubes of slack keep the levels tight but playable.
bool shapeFits(int capacity, Shape s, const std::vector<int>& bands) {
    const int slack = s.tubes - s.colours;
    if (capacity == 4 ? (slack < 0 || slack > 1) : (slack < 1 || slack > 2)) return false;
    if (capacity == 3 && s.tubes > 10) return false;
    for (int b : bands) {
        const auto& band = shapeTable()[b];
        if (s.tubes < band.tubesMin || s.tubes > band.tubesMax) return false;
        if (s.colours < band.coloursMin || s.colours > band.coloursMax) return false;
        if (band.letters == 0 && s.colours >= 10) return false;
    }
    return true;
}

std::vector<Shape> shapeOptions(int capacity, const std::vector<int>& bands) {
    std::vector<Shape> out;
    for (int t = 3; t <= 13; ++t)
        for (int c = 2; c <= t; ++c)
            if (shapeFits(capacity, {t, c}, bands)) out.push_back({t, c});
    return out;
}

std::vector<int> bandsOf(const Plan& plan, const std::vector<int>& slots) {
    std::vector<int> bands;
    for (int s : slots) bands.push_back(plan.slots[s].band);
    return bands;
}

// --- steps 1 to 3 ---------------------------------------------------------------------------

void pinFixedLevels(Plan& plan) {
    for (const auto& t : tellingLevels()) {
        const LevelFields f = decodeLevel(t.tubes, t.extraStand);
        const int g = plan.newGroup({plan.slotOf(t.pack, t.level)}, f.maxStack);
        auto& group = plan.groups[g];
        group.pinned = true;
        group.shape = {f.indexBall, f.colourCount};
        group.tubes = t.tubes;
        group.extraStand = t.extraStand;
    }
    // Levels that must share one position; capacities every band involved has room for.
    const auto& same = sameLayoutGroups();
    const int capacities[] = {4, 4, 5};
    for (std::size_t i = 0; i < same.size(); ++i) {
        std::vector<int> members;
        for (const auto& [p, l] : same[i]) members.push_back(plan.slotOf(p, l));
        plan.newGroup(members, capacities[i]);
    }
}

void assignCapacities(Plan& plan, Random& rng) {
    const auto& table = shapeTable();
    for (std::size_t b = 0; b < table.size(); ++b) {
        auto left = table[b].capacity;
        std::vector<int> open;
        for (int l = table[b].first; l <= table[b].last; ++l) {
            const int s = plan.slotOf(table[b].pack, l);
            if (plan.free(s))
                open.push_back(s);
            else
                --left[plan.slots[s].capacity - 3];
        }
        rng.shuffle(open);
        std::size_t next = 0;
        for (int k = 0; k < 4; ++k)
            for (int n = 0; n < left[k]; ++n) plan.slots[open[next++]].capacity = k + 3;
    }
}

// A free slot of `pack` (restricted to levels [first, last]) with `capacity` that can share a
// shape with `partner`'s band, or -1.
int pickSlot(const Plan& plan, Random& rng, int pack, int first, int last, int capacity,
             int partner) {
    for (int attempt = 0; attempt < 400; ++attempt) {
        const int s = plan.slotOf(pack, first + rng.below(last - first + 1));
        if (!plan.free(s)) continue;
        if (capacity && plan.slots[s].capacity != capacity) continue;
        std::vector<int> bands{plan.slots[s].band};
        if (partner >= 0) bands.push_back(plan.slots[partner].band);
        if (!shapeOptions(plan.slots[s].capacity, bands).empty()) return s;
    }
    return -1;
}

void groupLayouts(Plan& plan, Random& rng, std::ostream& log) {
    // Layouts shown in two packs. Pack 4 shares only from its first 200 levels: the later ones
    // are mostly letter-coded, which no other pack has.
    struct Pair {
        int a, b, count;
    };
    const Pair pairs[] = {{0, 1, 50}, {0, 2, 30}, {0, 3, 20}, {1, 2, 80}, {1, 3, 60},
                          {1, 4, 10}, {2, 3, 70}, {2, 4, 20}, {3, 4, 41}};
    int shared = 1; // pack 4 level 1 and pack 3 level 2
    for (const auto& pair : pairs) {
        for (int made = 0; made < pair.count;) {
            const int lastA = pair.a == 4 ? 200 : kPackSizes[pair.a];
            const int lastB = pair.b == 4 ? 200 : kPackSizes[pair.b];
            const int a = pickSlot(plan, rng, pair.a, 1, lastA, 0, -1);
            if (a < 0) continue;
            const int b = pickSlot(plan, rng, pair.b, 1, lastB, plan.slots[a].capacity, a);
            if (b < 0) continue;
            plan.newGroup({a, b}, plan.slots[a].capacity);
            ++made;
            ++shared;
        }
    }
    // Repeats within a pack: a free level takes the layout of another level of the same pack.
    for (int p = 0; p < kPackCount; ++p) {
        int repeats = kPackSizes[p] - kDistinctLayouts[p];
        for (const auto& same : sameLayoutGroups())
            for (std::size_t i = 1; i < same.size(); ++i)
                if (same[i][0] == p && same[i][0] == same[0][0]) --repeats;
        while (repeats > 0) {
            const int copy = pickSlot(plan, rng, p, 1, kPackSizes[p], 0, -1);
            if (copy < 0) continue;
            const int source = plan.slotOf(p, 1 + rng.below(kPackSizes[p]));
            if (source == copy || plan.slots[source].capacity != plan.slots[copy].capacity)
                continue;
            const int g = plan.slots[source].group;
            if (g >= 0 && plan.groups[g].pinned) continue;
            std::vector<int> members = g >= 0 ? plan.groups[g].slots : std::vector<int>{source};
            members.push_back(copy);
            if (shapeOptions(plan.slots[copy].capacity, bandsOf(plan, members)).empty()) continue;
            if (g >= 0)
                plan.join(g, copy);
            else
                plan.newGroup({source, copy}, plan.slots[copy].capacity);
            --repeats;
        }
    }
    for (std::size_t s = 0; s < plan.slots.size(); ++s)
        if (plan.free(static_cast<int>(s)))
            plan.newGroup({static_cast<int>(s)}, plan.slots[s].capacity);
    log << "planned " << plan.groups.size() << " layouts, " << shared << " of them in two packs\n";
}

// --- step 4: tube and colour counts per group ------------------------------------------------

struct BandTally {
    std::array<int, 16> tubes{}, colours{};
    int letters = 0;
};

int histogramPenalty(const std::array<int, 16>& h, int lo, int hi, const std::vector<int>& mode) {
    int pen = 0;
    for (int v = 0; v < 16; ++v)
        if ((v < lo || v > hi) && h[v]) pen += h[v];
    pen += (h[lo] == 0) + (h[hi] == 0);
    int top = h[mode[0]];
    if (mode.size() == 2) {
        pen += std::abs(h[mode[0]] - h[mode[1]]);
        top = std::min(h[mode[0]], h[mode[1]]);
    }
    for (int v = 0; v < 16; ++v)
        if (std::find(mode.begin(), mode.end(), v) == mode.end())
            pen += std::max(0, h[v] - top + 1);
    return pen;
}

int bandPenalty(const BandTally& t, const BandShape& b) {
    return histogramPenalty(t.tubes, b.tubesMin, b.tubesMax, b.tubesMode) +
           histogramPenalty(t.colours, b.coloursMin, b.coloursMax, b.coloursMode) +
           std::abs(t.letters - b.letters);
}

// Distance from the most frequent values: keeps the counts gathered the way the table reads.
// Tight levels (capacity 5 or 6 with one tube of slack) count extra: they are used only where
// the table needs them, because solvable ones are rare and slow to find.
double spread(const Group& g, const Plan& plan) {
    const bool tight = g.capacity >= 5 && g.shape.tubes - g.shape.colours == 1;
    double d = tight ? 4.0 * static_cast<double>(g.slots.size()) : 0.0;
    for (int s : g.slots) {
        const auto& b = shapeTable()[plan.slots[s].band];
        d +=
            std::abs(g.shape.tubes - b.tubesMode[0]) + std::abs(g.shape.colours - b.coloursMode[0]);
    }
    return d;
}

void chooseShapes(Plan& plan, Random& rng, std::ostream& log) {
    const auto& table = shapeTable();
    std::vector<BandTally> tally(table.size());
    auto count = [&](const Group& g, int sign) {
        for (int s : g.slots) {
            auto& t = tally[plan.slots[s].band];
            t.tubes[g.shape.tubes] += sign;
            t.colours[g.shape.colours] += sign;
            t.letters += sign * (g.shape.colours >= 10);
        }
    };
    std::vector<int> movable;
    for (std::size_t i = 0; i < plan.groups.size(); ++i) {
        auto& g = plan.groups[i];
        if (!g.pinned) {
            g.options = shapeOptions(g.capacity, bandsOf(plan, g.slots));
            // Start from the option nearest the most frequent values.
            Shape nearest = g.options.front();
            double best = 1e9;
            for (const Shape s : g.options) {
                g.shape = s;
                const double d = spread(g, plan) + 0.5 * rng.unit();
                if (d < best) best = d, nearest = s;
            }
            g.shape = nearest;
            movable.push_back(static_cast<int>(i));
        }
        count(g, +1);
    }
    auto penaltyOf = [&](const Group& g) {
        std::set<int> bands;
        for (int s : g.slots) bands.insert(plan.slots[s].band);
        int pen = 0;
        for (int b : bands) pen += bandPenalty(tally[b], table[b]);
        return pen;
    };
    int total = 0;
    for (std::size_t b = 0; b < table.size(); ++b) total += bandPenalty(tally[b], table[b]);
    // First reach zero faults, then keep polishing: moves that keep zero faults and bring a
    // group nearer the most frequent values (and away from tight shapes).
    long steps = 0, polish = 0;
    for (; steps < 20000000 && polish < 3000000; ++steps) {
        if (total == 0) ++polish;
        auto& g = plan.groups[movable[rng.below(static_cast<int>(movable.size()))]];
        const Shape old = g.shape;
        const Shape proposal = g.options[rng.below(static_cast<int>(g.options.size()))];
        if (proposal == old) continue;
        const int before = penaltyOf(g);
        const double spreadBefore = spread(g, plan);
        count(g, -1);
        g.shape = proposal;
        count(g, +1);
        const int after = penaltyOf(g);
        const double spreadAfter = spread(g, plan);
        const bool keep =
            after < before ||
            (after == before && (spreadAfter <= spreadBefore || (total > 0 && rng.unit() < 0.05)));
        if (keep) {
            total += after - before;
        } else {
            count(g, -1);
            g.shape = old;
            count(g, +1);
        }
    }
    int tight = 0, tightThree = 0;
    for (const auto& g : plan.groups) {
        tight += g.capacity >= 5 && g.shape.tubes - g.shape.colours == 1;
        tightThree += g.capacity == 3 && g.shape.tubes - g.shape.colours == 1;
    }
    log << "shapes settled after " << steps << " steps, " << total << " faults left, " << tight
        << " tight layouts of capacity 5 or 6, " << tightThree << " of capacity 3\n";
}

// --- step 5: partial tubes and positions -------------------------------------------------------

int minPartial(int capacity, Shape s) {
    const int slack = (s.tubes - s.colours) * capacity;
    return slack == 0 ? 0 : (slack + capacity - 2) / (capacity - 1);
}
int maxPartial(int capacity, Shape s) {
    return std::min(s.tubes, (s.tubes - s.colours) * capacity);
}

// Partial tubes per group: as few as the slack allows, then more at random until every pack
// reaches its average (one and a half in pack 0, two and a half in packs 1 to 3).
void choosePartials(Plan& plan, Random& rng) {
    std::array<int, kPackCount> sum{};
    for (auto& g : plan.groups) {
        g.partial = 0;
        if (g.pinned) {
            for (const auto& t : g.tubes) g.partial += static_cast<int>(t.size()) < g.capacity;
        } else {
            g.partial = minPartial(g.capacity, g.shape);
        }
        for (int s : g.slots) sum[plan.slots[s].pack] += g.partial;
    }
    const std::array<double, kPackCount> target{1.5, 2.5, 2.5, 2.5, 2.2};
    std::vector<int> order(plan.groups.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
    for (int round = 0; round < 6; ++round) {
        rng.shuffle(order);
        for (int i : order) {
            auto& g = plan.groups[i];
            if (g.pinned || g.partial >= maxPartial(g.capacity, g.shape)) continue;
            bool wanted = true;
            for (int s : g.slots) {
                const int p = plan.slots[s].pack;
                wanted = wanted && sum[p] + 1 <= target[p] * kPackSizes[p];
            }
            if (!wanted) continue;
            ++g.partial;
            for (int s : g.slots) ++sum[plan.slots[s].pack];
        }
    }
}

// One random position: tube lengths with `partial` short tubes, balls shuffled in, colours
// renumbered by first appearance (so stand 0 starts with colour 0 and no colour is skipped).
std::vector<std::string> drawPosition(int capacity, Shape shape, int partial, Random& rng) {
    std::vector<int> missing(static_cast<std::size_t>(shape.tubes), 0);
    int slack = (shape.tubes - shape.colours) * capacity;
    std::vector<int> which(missing.size());
    for (std::size_t i = 0; i < which.size(); ++i) which[i] = static_cast<int>(i);
    rng.shuffle(which);
    which.resize(static_cast<std::size_t>(partial));
    for (int i : which) missing[i] = 1;
    slack -= partial;
    while (slack > 0) {
        const int i = which[rng.below(partial)];
        if (missing[i] < capacity - 1) ++missing[i], --slack;
    }
    std::vector<int> balls;
    for (int c = 0; c < shape.colours; ++c) balls.insert(balls.end(), capacity, c);
    rng.shuffle(balls);
    std::vector<int> rename(static_cast<std::size_t>(shape.colours), -1);
    int nextColour = 0;
    const char base = shape.colours >= 10 ? 'a' : '0';
    std::vector<std::string> tubes;
    std::size_t next = 0;
    for (int t = 0; t < shape.tubes; ++t) {
        std::string tube;
        for (int j = 0; j < capacity - missing[t]; ++j) {
            int& c = rename[balls[next++]];
            if (c < 0) c = nextColour++;
            tube += static_cast<char>(base + c);
        }
        tubes.push_back(tube);
    }
    return tubes;
}

// Well mixed: no finished stand, few balls resting on their own colour, and a good way to go.
// Tight levels may keep more neighbours of one colour (up to a third of the balls), as
// hand-made tight levels do: they need some to get started at all.
bool isTight(int capacity, Shape s) {
    return capacity >= 5 && s.tubes - s.colours == 1;
}

bool interesting(const std::vector<std::string>& tubes, int capacity, int colours, bool tight) {
    int pairs = 0;
    for (const auto& t : tubes) {
        if (static_cast<int>(t.size()) == capacity &&
            std::all_of(t.begin(), t.end(), [&](char c) { return c == t[0]; }))
            return false;
        for (std::size_t j = 1; j < t.size(); ++j) pairs += t[j] == t[j - 1];
    }
    const int balls = capacity * colours;
    if (pairs * (tight ? 3 : 4) > balls) return false;
    const LevelFields f = decodeLevel(tubes, 0);
    return movesLowerBound(startBoard(f)) * 2 >= balls;
}

// Tight levels (capacity 5 and 6 with one tube of slack) are almost never solvable when drawn
// at random. They are grown instead: swap two balls at a time, keeping a swap when the search
// reaches at least as many states as before (more room to move), until it finds a solution.
// Tube lengths stay as drawn and swaps that pile up neighbours of one colour are refused.
std::vector<std::string> climbPosition(int capacity, Shape shape, int partial, Random& rng) {
    auto tubes = drawPosition(capacity, shape, partial, rng);
    const int balls = capacity * shape.colours;
    auto pairsOf = [](const std::vector<std::string>& ts) {
        int pairs = 0;
        for (const auto& t : ts)
            for (std::size_t j = 1; j < t.size(); ++j) pairs += t[j] == t[j - 1];
        return pairs;
    };
    auto score = [&](const std::vector<std::string>& ts, bool& solved) {
        // Colour codes are not renumbered while climbing, so decode them as digits or letters
        // straight from the alphabet in use.
        const Solution s = solve(startBoard(decodeLevel(ts, 0)), {0, kClimbBudget});
        solved = s.status == SolveStatus::Solved;
        return s.statesSearched;
    };
    bool solved = false;
    std::size_t best = score(tubes, solved);
    for (int step = 0; step < 1500 && !solved; ++step) {
        auto next = tubes;
        const int a = rng.below(shape.tubes), b = rng.below(shape.tubes);
        if (next[a].empty() || next[b].empty()) continue;
        char& x = next[a][rng.below(static_cast<int>(next[a].size()))];
        char& y = next[b][rng.below(static_cast<int>(next[b].size()))];
        if (x == y) continue;
        std::swap(x, y);
        if (pairsOf(next) * 3 > balls) continue;
        if (movesLowerBound(startBoard(decodeLevel(next, 0))) * 2 < balls) continue;
        bool nextSolved = false;
        const std::size_t s = score(next, nextSolved);
        if (s >= best || nextSolved) {
            best = s;
            tubes = std::move(next);
            solved = nextSolved;
        }
    }
    if (!solved) return {};
    if (solve(startBoard(decodeLevel(tubes, 0)), {0, kProofBudget}).status != SolveStatus::Solved)
        return {};
    // Renumber colours by first appearance again.
    const char base = shape.colours >= 10 ? 'a' : '0';
    std::vector<int> rename(static_cast<std::size_t>(shape.colours), -1);
    int nextColour = 0;
    for (auto& t : tubes)
        for (char& ch : t) {
            int& r = rename[ch - base];
            if (r < 0) r = nextColour++;
            ch = static_cast<char>(base + r);
        }
    return tubes;
}

std::vector<std::string> sortedTubes(std::vector<std::string> tubes) {
    std::sort(tubes.begin(), tubes.end());
    return tubes;
}

// A position for one group, from its own seed: random draws first, grown ones for tight levels
// or when draws keep failing.
std::vector<std::string> positionFor(const Group& g, std::uint64_t seed) {
    Random rng(seed);
    const bool tight = isTight(g.capacity, g.shape);
    for (long attempt = 1;; ++attempt) {
        auto tubes = attempt <= (tight ? 50 : 300)
                         ? drawPosition(g.capacity, g.shape, g.partial, rng)
                         : climbPosition(g.capacity, g.shape, g.partial, rng);
        if (tubes.empty() || !interesting(tubes, g.capacity, g.shape.colours, tight)) continue;
        const Board board = startBoard(decodeLevel(tubes, 0));
        if (solve(board, {0, kProofBudget}).status == SolveStatus::Solved) return tubes;
    }
}

// Groups are drawn in parallel, each from a seed of its own, so the result does not depend on
// the number of threads. A position that repeats an earlier one (up to stand order) is drawn
// again from the next seed.
void drawPositions(Plan& plan, std::ostream& log) {
    std::vector<int> todo;
    for (std::size_t i = 0; i < plan.groups.size(); ++i)
        if (!plan.groups[i].pinned) todo.push_back(static_cast<int>(i));
    auto seedOf = [](int group, int round) {
        return kSeed * 0x100000001B3ull + static_cast<std::uint64_t>(group) * 7919 +
               static_cast<std::uint64_t>(round) * 104729;
    };
    std::atomic<std::size_t> next{0};
    std::mutex logLock;
    int done = 0;
    auto worker = [&] {
        for (;;) {
            const std::size_t i = next++;
            if (i >= todo.size()) return;
            auto& g = plan.groups[todo[i]];
            g.tubes = positionFor(g, seedOf(todo[i], 0));
            std::lock_guard<std::mutex> lock(logLock);
            if (++done % 100 == 0) log << "drew " << done << " positions\n";
        }
    };
    const unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < threads; ++t) pool.emplace_back(worker);
    for (auto& t : pool) t.join();

    std::set<std::vector<std::string>> seen;
    for (const auto& g : plan.groups)
        if (g.pinned) seen.insert(sortedTubes(g.tubes));
    int redrawn = 0;
    for (int i : todo) {
        auto& g = plan.groups[i];
        for (int round = 1; seen.count(sortedTubes(g.tubes)); ++round, ++redrawn)
            g.tubes = positionFor(g, seedOf(i, round));
        seen.insert(sortedTubes(g.tubes));
    }
    log << "drew " << todo.size() << " positions (" << redrawn << " drawn again as repeats)\n";
}

Catalogue assemble(const Plan& plan) {
    Catalogue cat;
    std::vector<int> layoutOf(plan.groups.size(), -1);
    for (int p = 0; p < kPackCount; ++p) {
        cat.packs[p].resize(static_cast<std::size_t>(kPackSizes[p]));
        for (int l = 1; l <= kPackSizes[p]; ++l) {
            const int g = plan.slots[plan.slotOf(p, l)].group;
            if (layoutOf[g] < 0) {
                layoutOf[g] = static_cast<int>(cat.layouts.size());
                cat.layouts.push_back(plan.groups[g].tubes);
            }
            auto& e = cat.packs[p][l - 1];
            e.layout = layoutOf[g];
            e.tubes = plan.groups[g].tubes;
            e.extraStand = plan.groups[g].extraStand;
        }
    }
    return cat;
}

} // namespace

Catalogue generateCatalogue(std::ostream& log) {
    Random rng(kSeed);
    Plan plan;
    for (int p = 0, n = 0; p < kPackCount; ++p) {
        plan.offset[p] = n;
        for (int l = 1; l <= kPackSizes[p]; ++l, ++n)
            plan.slots.push_back({p, l, bandOf(p, l), 0, -1});
    }
    pinFixedLevels(plan);
    assignCapacities(plan, rng);
    groupLayouts(plan, rng, log);
    chooseShapes(plan, rng, log);
    choosePartials(plan, rng);
    drawPositions(plan, log);
    return assemble(plan);
}
