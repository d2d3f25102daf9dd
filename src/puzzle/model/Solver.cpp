// Ball-sort search: packed canonical states in an open-addressing table, A* and best-first.
#include "puzzle/model/Solver.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

namespace {

constexpr int kMaxStands = 20;
constexpr int kMaxCapacity = 10;
constexpr int kMaxColour = 14; // colour + 1 must fit a nibble, 0 meaning "no ball"

// A state in canonical order: open stands sorted, then locked stands sorted. Cells hold colour + 1.
struct State {
    int stands = 0;
    int open = 0; // stands [0, open) are open, the rest locked
    int capacity = 0;
    std::uint8_t cell[kMaxStands][kMaxCapacity]{};
    std::uint8_t len[kMaxStands]{};

    bool finished(int s) const {
        if (len[s] != capacity) return false;
        for (int j = 1; j < capacity; ++j)
            if (cell[s][j] != cell[s][0]) return false;
        return true;
    }
    bool solved() const {
        for (int s = 0; s < stands; ++s)
            if (len[s] != 0 && !finished(s)) return false;
        return true;
    }
    int lowerBound() const {
        int h = 0;
        std::array<int, 16> runSum{}, runMax{};
        for (int s = 0; s < stands; ++s) {
            if (len[s] == 0) continue;
            const int base = cell[s][0];
            int run = 1;
            while (run < len[s] && cell[s][run] == base) ++run;
            h += len[s] - run;
            runSum[base] += run;
            runMax[base] = std::max(runMax[base], run);
        }
        for (int c = 0; c < 16; ++c) h += runSum[c] - runMax[c];
        return h;
    }
    bool less(int a, int b) const { return std::memcmp(cell[a], cell[b], kMaxCapacity) < 0; }
    void swapStands(int a, int b) {
        std::uint8_t tmp[kMaxCapacity];
        std::memcpy(tmp, cell[a], kMaxCapacity);
        std::memcpy(cell[a], cell[b], kMaxCapacity);
        std::memcpy(cell[b], tmp, kMaxCapacity);
        std::swap(len[a], len[b]);
    }
    // Insertion sort within each group: after one move the order is nearly right already.
    void canonicalize() {
        auto sortRange = [&](int lo, int hi) {
            for (int i = lo + 1; i < hi; ++i)
                for (int j = i; j > lo && less(j, j - 1); --j) swapStands(j, j - 1);
        };
        sortRange(0, open);
        sortRange(open, stands);
    }
    std::size_t keyBytes() const { return static_cast<std::size_t>(stands * capacity + 1) / 2; }
    void pack(std::uint8_t* out) const {
        std::memset(out, 0, keyBytes());
        int n = 0;
        for (int s = 0; s < stands; ++s)
            for (int j = 0; j < capacity; ++j, ++n)
                out[n / 2] |= static_cast<std::uint8_t>(cell[s][j] << ((n & 1) * 4));
    }
    void unpack(const std::uint8_t* in) {
        int n = 0;
        for (int s = 0; s < stands; ++s) {
            len[s] = 0;
            for (int j = 0; j < capacity; ++j, ++n) {
                cell[s][j] = (in[n / 2] >> ((n & 1) * 4)) & 15;
                if (cell[s][j]) len[s] = static_cast<std::uint8_t>(j + 1);
            }
        }
    }
};

// Builds the canonical state of a board; false when the board is outside what a state can hold.
bool toState(const Board& board, State& st) {
    if (board.standCount() > kMaxStands || board.capacity() > kMaxCapacity) return false;
    st = State{};
    st.capacity = board.capacity();
    st.stands = board.standCount();
    int next = 0;
    for (int pass = 0; pass < 2; ++pass) {
        for (int s = 0; s < board.standCount(); ++s) {
            if (board.isLocked(s) != (pass == 1)) continue;
            const auto& balls = board.stand(s);
            for (std::size_t j = 0; j < balls.size(); ++j) {
                if (balls[j] < 0 || balls[j] > kMaxColour) return false;
                st.cell[next][j] = static_cast<std::uint8_t>(balls[j] + 1);
            }
            st.len[next] = static_cast<std::uint8_t>(balls.size());
            ++next;
        }
        if (pass == 0) st.open = next;
    }
    st.canonicalize();
    return true;
}

std::uint64_t hashKey(const std::uint8_t* key, std::size_t n) {
    std::uint64_t h = 0x9E3779B97F4A7C15ull ^ n;
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        std::uint64_t w;
        std::memcpy(&w, key + i, 8);
        h = (h ^ w) * 0xBF58476D1CE4E5B9ull;
        h ^= h >> 31;
    }
    std::uint64_t w = 0;
    std::memcpy(&w, key + i, n - i);
    h = (h ^ w) * 0x94D049BB133111EBull;
    return h ^ (h >> 29);
}

// Every state seen, stored whole: the table only speeds up finding a key, it never stands in
// for comparing one.
class StateStore {
public:
    explicit StateStore(std::size_t keyBytes) : keyBytes_(keyBytes), table_(1 << 12, 0) {}

    std::size_t size() const { return parent_.size(); }
    const std::uint8_t* key(std::uint32_t node) const { return keys_.data() + node * keyBytes_; }

    // Returns the node of `key`, adding it when new (`added` tells which).
    std::uint32_t findOrAdd(const std::uint8_t* key, std::uint32_t parent, std::uint16_t g,
                            bool& added) {
        if ((size() + 1) * 2 > table_.size()) grow();
        const std::uint64_t mask = table_.size() - 1;
        for (std::uint64_t slot = hashKey(key, keyBytes_) & mask;; slot = (slot + 1) & mask) {
            const std::uint32_t entry = table_[slot];
            if (entry == 0) {
                const auto node = static_cast<std::uint32_t>(size());
                keys_.insert(keys_.end(), key, key + keyBytes_);
                parent_.push_back(parent);
                g_.push_back(g);
                table_[slot] = node + 1;
                added = true;
                return node;
            }
            if (std::memcmp(this->key(entry - 1), key, keyBytes_) == 0) {
                added = false;
                return entry - 1;
            }
        }
    }

    std::vector<std::uint32_t> parent_;
    std::vector<std::uint16_t> g_;

private:
    void grow() {
        std::vector<std::uint32_t> bigger(table_.size() * 2, 0);
        const std::uint64_t mask = bigger.size() - 1;
        for (std::uint32_t node = 0; node < size(); ++node) {
            std::uint64_t slot = hashKey(key(node), keyBytes_) & mask;
            while (bigger[slot] != 0) slot = (slot + 1) & mask;
            bigger[slot] = node + 1;
        }
        table_.swap(bigger);
    }

    std::size_t keyBytes_;
    std::vector<std::uint8_t> keys_;
    std::vector<std::uint32_t> table_;
};

// Buckets by priority; the newest entry of the lowest bucket comes out first.
class BucketQueue {
public:
    void push(int priority, std::uint32_t node) {
        if (static_cast<std::size_t>(priority) >= buckets_.size())
            buckets_.resize(static_cast<std::size_t>(priority) + 1);
        buckets_[priority].push_back(node);
        lowest_ = std::min(lowest_, priority);
        ++count_;
    }
    bool empty() const { return count_ == 0; }
    // Precondition: not empty.
    std::uint32_t pop(int& priority) {
        while (buckets_[lowest_].empty()) ++lowest_;
        priority = lowest_;
        const std::uint32_t node = buckets_[lowest_].back();
        buckets_[lowest_].pop_back();
        --count_;
        return node;
    }

private:
    std::vector<std::vector<std::uint32_t>> buckets_;
    int lowest_ = 0;
    std::size_t count_ = 0;
};

constexpr std::uint32_t kNoParent = 0xFFFFFFFFu;

struct SearchResult {
    SolveStatus status = SolveStatus::GaveUp;
    std::vector<std::vector<std::uint8_t>> path; // keys from the start to the goal
    std::size_t states = 0;
};

// Calls `visit(child)` for every state one move away, skipping moves that cannot give a new
// state: a single ball onto an empty stand, and all empty stands after the first.
template <typename Visit> void forEachChild(const State& st, Visit&& visit) {
    int firstEmpty = -1;
    for (int s = 0; s < st.open; ++s)
        if (st.len[s] == 0) {
            firstEmpty = s;
            break;
        }
    for (int from = 0; from < st.stands; ++from) {
        if (st.len[from] == 0 || st.finished(from)) continue;
        const std::uint8_t top = st.cell[from][st.len[from] - 1];
        for (int to = 0; to < st.open; ++to) {
            if (to == from || st.len[to] == st.capacity) continue;
            if (st.len[to] == 0) {
                if (to != firstEmpty || st.len[from] == 1) continue;
            } else if (st.cell[to][st.len[to] - 1] != top) {
                continue;
            }
            State child = st;
            child.cell[to][child.len[to]++] = top;
            child.cell[from][--child.len[from]] = 0;
            child.canonicalize();
            visit(child);
        }
    }
}

std::vector<std::vector<std::uint8_t>> pathTo(const StateStore& store, std::uint32_t node,
                                              std::size_t keyBytes) {
    std::vector<std::vector<std::uint8_t>> path;
    for (; node != kNoParent; node = store.parent_[node])
        path.emplace_back(store.key(node), store.key(node) + keyBytes);
    std::reverse(path.begin(), path.end());
    return path;
}

// A* (`shortest`) or best-first on the bound alone. With a consistent bound A* never needs to
// reopen a state, but a better path found later is still taken, so the answer stays shortest.
SearchResult search(const State& start, std::size_t budget, bool shortest) {
    SearchResult result;
    const std::size_t keyBytes = start.keyBytes();
    StateStore store(keyBytes);
    BucketQueue queue;
    std::vector<std::uint8_t> key(keyBytes);
    std::vector<bool> closed;
    start.pack(key.data());
    bool added = false;
    store.findOrAdd(key.data(), kNoParent, 0, added);
    queue.push(start.lowerBound(), 0);
    if (!shortest && start.solved()) {
        result.status = SolveStatus::Solved;
        result.path = pathTo(store, 0, keyBytes);
        result.states = 1;
        return result;
    }
    State st = start;
    while (!queue.empty()) {
        int priority = 0;
        const std::uint32_t node = queue.pop(priority);
        st.unpack(store.key(node));
        const int g = store.g_[node];
        if (shortest) {
            if (closed.size() <= node) closed.resize(store.size(), false);
            if (closed[node] || g + st.lowerBound() != priority) continue; // stale entry
            closed[node] = true;
            if (st.solved()) {
                result.status = SolveStatus::Solved;
                result.path = pathTo(store, node, keyBytes);
                result.states = store.size();
                return result;
            }
        }
        bool found = false;
        std::uint32_t goal = 0;
        forEachChild(st, [&](const State& child) {
            if (found) return;
            child.pack(key.data());
            const auto childG = static_cast<std::uint16_t>(g + 1);
            const std::uint32_t c = store.findOrAdd(key.data(), node, childG, added);
            if (added) {
                if (!shortest && child.solved()) {
                    found = true;
                    goal = c;
                    return;
                }
                queue.push(shortest ? childG + child.lowerBound() : child.lowerBound(), c);
            } else if (shortest && childG < store.g_[c]) {
                store.g_[c] = childG;
                store.parent_[c] = node;
                if (c < closed.size()) closed[c] = false;
                queue.push(childG + child.lowerBound(), c);
            }
        });
        if (found) {
            result.status = SolveStatus::Solved;
            result.path = pathTo(store, goal, keyBytes);
            result.states = store.size();
            return result;
        }
        if (store.size() > budget) {
            result.states = store.size();
            return result; // gave up
        }
    }
    result.status = SolveStatus::Unsolvable;
    result.states = store.size();
    return result;
}

std::vector<std::uint8_t> keyOf(const Board& board) {
    State st;
    toState(board, st);
    std::vector<std::uint8_t> key(st.keyBytes());
    st.pack(key.data());
    return key;
}

// Turns a path of canonical states back into moves between the board's own stand numbers. An
// answer that does not replay to a solved board is never handed out as a solution: false.
bool replay(const Board& board, const std::vector<std::vector<std::uint8_t>>& path,
            std::vector<Move>& moves) {
    moves.clear();
    Board current = board;
    for (std::size_t i = 1; i < path.size(); ++i) {
        bool found = false;
        for (const Move m : current.legalMoves()) {
            Board next = current;
            next.apply(m);
            if (keyOf(next) == path[i]) {
                moves.push_back(m);
                current = std::move(next);
                found = true;
                break;
            }
        }
        if (!found) break;
    }
    if (current.isSolved()) return true;
    moves.clear();
    return false;
}

} // namespace

int movesLowerBound(const Board& board) {
    State st;
    return toState(board, st) ? st.lowerBound() : 0;
}

Solution solve(const Board& board, const SolveLimits& limits) {
    Solution out;
    State start;
    if (!toState(board, start)) return out;
    out.lowerBound = start.lowerBound();
    if (start.solved()) {
        out.status = SolveStatus::Solved;
        out.shortest = true;
        return out;
    }
    if (limits.shortestBudget > 0) {
        SearchResult r = search(start, limits.shortestBudget, true);
        out.statesSearched += r.states;
        if (r.status == SolveStatus::Unsolvable) {
            out.status = r.status;
            return out;
        }
        if (r.status == SolveStatus::Solved && replay(board, r.path, out.moves)) {
            out.status = r.status;
            out.shortest = true;
            return out;
        }
    }
    SearchResult r = search(start, limits.totalBudget, false);
    out.statesSearched += r.states;
    out.status = r.status;
    if (r.status == SolveStatus::Solved && !replay(board, r.path, out.moves))
        out.status = SolveStatus::GaveUp;
    return out;
}
