// The solver's searches: state store, bucket queue, and A* or best-first in slices.
#include "puzzle/model/SolverSearch.h"

#include <algorithm>
#include <bit>
#include <limits>
#include <new>

namespace solver {

namespace {

// The last n % 8 bytes of a key, read as one word of which only they count.
std::uint64_t tailWord(const std::uint8_t* tail, std::size_t n) {
    // n must be 1 to 7, as n = 0 would shift by 64, which is undefined; both callers test for a
    // remainder first. For n = 3 the shift is 40 and the mask 0xFFFFFF.
    return Position::loadLittle(tail) & (~std::uint64_t{0} >> (64 - 8 * n));
}

std::uint64_t hashKey(const std::uint8_t* key, std::size_t n) {
    std::uint64_t h = 0x9E3779B97F4A7C15ull ^ n;
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        h = (h ^ Position::loadLittle(key + i)) * 0xBF58476D1CE4E5B9ull;
        // A multiplication carries only upwards, so this folds the high bits back into the low
        // ones, from which the table slot is taken.
        h ^= h >> 31;
    }
    if (i < n) h = (h ^ tailWord(key + i, n - i)) * 0x94D049BB133111EBull;
    return h ^ (h >> 29);
}

bool equalKeys(const std::uint8_t* a, const std::uint8_t* b, std::size_t n) {
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8)
        if (Position::loadLittle(a + i) != Position::loadLittle(b + i)) return false;
    return i == n || tailWord(a + i, n - i) == tailWord(b + i, n - i);
}

constexpr std::uint64_t kNodeMask = 0xFFFFFFFFull;

} // namespace

std::unique_ptr<std::uint64_t[], StateStore::Free> StateStore::emptyTable(std::size_t slots) {
    auto* table = static_cast<std::uint64_t*>(std::calloc(slots, sizeof(std::uint64_t)));
    if (table == nullptr) throw std::bad_alloc();
    return std::unique_ptr<std::uint64_t[], Free>(table);
}

// The slot count must be a power of two, because slots are picked by masking. For 1000 expected
// states, 2002 rounds up to 2048, which keeps the table at most half full; small requests get 512.
StateStore::StateStore(std::size_t keyBytes, std::size_t expected)
    : keyBytes_(keyBytes), keys_(kKeySlack, 0),
      slots_(std::max<std::size_t>(std::bit_ceil(expected * 2 + 2), 1 << 9)),
      table_(emptyTable(slots_)) {
    if (expected > 0) {
        nodes_.reserve(expected);
        keys_.reserve(expected * keyBytes_ + kKeySlack);
    }
}

std::uint64_t StateStore::hash(const std::uint8_t* key) const {
    return hashKey(key, keyBytes_);
}

std::uint32_t StateStore::findOrAdd(const std::uint8_t* key, std::uint64_t hash, const Node& info,
                                    bool& added) {
    // Growing first keeps at least half the slots free, so the probe below always meets a free
    // slot and ends. With 512 slots the table doubles when 256 nodes are stored, even if the key
    // turns out to be known.
    if ((size() + 1) * 2 > slots_) grow();
    const std::uint64_t mask = slots_ - 1;
    const std::uint64_t tag = hash & ~kNodeMask;
    for (std::uint64_t slot = hash & mask;; slot = (slot + 1) & mask) {
        const std::uint64_t entry = table_[slot];
        if (entry == 0) {
            const auto node = static_cast<std::uint32_t>(size());
            // The new key takes the place of the slack, and new slack (zeros) follows it.
            keys_.resize(keys_.size() + keyBytes_);
            std::memcpy(keys_.data() + std::size_t{node} * keyBytes_, key, keyBytes_);
            nodes_.push_back(info);
            table_[slot] = tag | (node + 1);
            added = true;
            return node;
        }
        // The tag filters out most other keys in a probe run cheaply; only the full comparison
        // decides that two states are the same.
        const auto node = static_cast<std::uint32_t>((entry & kNodeMask) - 1);
        if ((entry & ~kNodeMask) == tag && equalKeys(this->key(node), key, keyBytes_)) {
            added = false;
            return node;
        }
    }
}

void StateStore::grow() {
    auto bigger = emptyTable(slots_ * 2);
    const std::uint64_t mask = slots_ * 2 - 1;
    for (std::uint32_t node = 0; node < size(); ++node) {
        // The entry holds only the hash's high half, while the slot comes from the low bits, so
        // the hash is computed again from the key. Stored keys are distinct, so none are compared,
        // and node numbers stay as they were.
        const std::uint64_t h = hash(key(node));
        std::uint64_t slot = h & mask;
        while (bigger[slot] != 0) slot = (slot + 1) & mask;
        bigger[slot] = (h & ~kNodeMask) | (node + 1);
    }
    table_ = std::move(bigger);
    slots_ *= 2;
}

// The priority is used as an index, so it must not be negative. A push below the lowest bucket
// pulls lowest_ back down, which lets pop scan upwards only.
void BucketQueue::push(int priority, std::uint32_t node) {
    const auto p = static_cast<std::size_t>(priority);
    if (p >= heads_.size()) heads_.resize(p + 1, kEnd);
    entries_.push_back({node, heads_[p]});
    heads_[p] = static_cast<std::uint32_t>(entries_.size() - 1);
    lowest_ = std::min(lowest_, priority);
    ++count_;
}

std::uint32_t BucketQueue::pop(int& priority) {
    while (heads_[static_cast<std::size_t>(lowest_)] == kEnd) ++lowest_;
    priority = lowest_;
    const Entry e = entries_[heads_[static_cast<std::size_t>(lowest_)]];
    // Unlinks the entry but leaves it in the pool, so the indices of the others stay valid.
    heads_[static_cast<std::size_t>(lowest_)] = e.next;
    --count_;
    return e.node;
}

Search::Search(const Position& start, bool shortest, std::size_t budget, bool reserve)
    : start_(start), shortest_(shortest), budget_(budget),
      // A slice may overshoot the budget by one state's children.
      store_(start.keyBytes(), reserve ? budget + size_t{kMaxStands} * kMaxStands : 0) {
    std::uint8_t key[kMaxKeyBytes + kKeySlack];
    start.pack(key);
    bool added = false;
    Node info;
    info.parent = StateStore::kNoParent;
    info.bound = static_cast<std::uint8_t>(start.lowerBound());
    info.back.from = kNoStand;
    store_.findOrAdd(key, store_.hash(key), info, added);
    queue_.push(info.bound, 0);
    // Best-first tests states for the goal as they are made, and nothing makes the start, so it is
    // tested here. A* tests it when it is taken from the queue.
    if (!shortest_ && start.solved()) {
        outcome_ = Outcome::Found;
        goal_ = 0;
    }
}

Search::Outcome Search::run(std::size_t work) {
    constexpr std::size_t kMax = std::numeric_limits<std::size_t>::max();
    // Saturates instead of wrapping, so a huge slice means running to the end.
    const std::size_t limit = work >= kMax - work_ ? kMax : work_ + work;
    while (outcome_ == Outcome::Running) {
        if (queue_.empty()) {
            outcome_ = Outcome::Exhausted;
            break;
        }
        int priority = 0;
        const std::uint32_t node = queue_.pop(priority);
        ++work_;
        // Comes before the budget test, so a goal found while overshooting the budget still counts
        // as found.
        if (expand(node, priority)) break;
        if (store_.size() > budget_) {
            outcome_ = Outcome::OverBudget;
            break;
        }
        // Tested after a state is expanded, so even run(0) makes progress.
        if (work_ >= limit) break;
    }
    return outcome_;
}

namespace {

// Children wait in batches so that their table slots load while the next ones are made.
constexpr int kBatch = 32;

struct Pending {
    std::uint64_t hash;
    ChildMove child;
    bool solved;
};

} // namespace

// With a consistent bound A* never needs to reopen a state, but a better path found later is
// still taken, so the answer stays shortest.
bool Search::expand(std::uint32_t node, int priority) {
    // A copy, since adding children can reallocate the nodes.
    const Node self = store_.node(node);
    if (shortest_) {
        if (closed_.size() <= node) closed_.resize(store_.size(), false);
        // Improving a state leaves its old entry queued. One pushed with g 7 and bound 3 waits at
        // 10; if g drops to 5 it is queued again at 8, and the entry at 10 no longer matches 5 +
        // 3.
        if (closed_[node] || self.g + self.bound != priority) return false; // stale entry
        closed_[node] = true;
    }
    const Expansion here(start_, store_.key(node));
    // The goal is accepted only when taken out, since a shorter path to it may still be queued
    // when it is first made. With exact colours a solved state has bound 0, so others skip the
    // full test.
    if (shortest_ && (self.bound == 0 || !start_.exactColours) && here.position().solved()) {
        outcome_ = Outcome::Found;
        goal_ = node;
        return true;
    }
    const std::size_t keyBytes = start_.keyBytes();
    const auto childG = static_cast<std::uint16_t>(self.g + 1);
    std::uint8_t keys[kBatch * kMaxKeyBytes + kKeySlack];
    Pending batch[kBatch];
    int count = 0;
    bool found = false;
    auto flush = [&] {
        for (int i = 0; i < count && !found; ++i) {
            const Pending& p = batch[i];
            const std::uint8_t* key = keys + static_cast<std::size_t>(i) * keyBytes;
            const Node info{node, childG, static_cast<std::uint8_t>(p.child.bound), p.child.move,
                            p.child.back};
            bool added = false;
            const std::uint32_t c = store_.findOrAdd(key, p.hash, info, added);
            if (added) {
                // A known state needs no such test, having had it when it was first added.
                if (!shortest_ && p.solved) {
                    found = true;
                    goal_ = c;
                    break;
                }
                queue_.push(shortest_ ? childG + p.child.bound : p.child.bound, c);
            } else if (shortest_ && childG < store_.node(c).g) {
                Node& n = store_.node(c);
                n.g = childG;
                n.parent = node;
                n.move = p.child.move;
                n.back = p.child.back;
                // A state beyond the end of closed_ was never closed, and the next resize fills it
                // in as false.
                if (c < closed_.size()) closed_[c] = false;
                queue_.push(childG + n.bound, c);
            }
        }
        count = 0;
    };
    here.forEachChild(self.bound, self.back, [&](const Position& child, const ChildMove& cm) {
        if (found) return;
        ++work_;
        if (count == kBatch) flush();
        // Each key's slack is the start of the next one's room; the last one has the buffer's.
        std::uint8_t* key = keys + static_cast<std::size_t>(count) * keyBytes;
        // Packing also zeroes the slack after the key, so keys must be written in ascending order
        // or the next one would be damaged.
        child.pack(key);
        Pending& p = batch[count++];
        p.hash = store_.hash(key);
        store_.prefetch(p.hash);
        p.child = cm;
        // With exact colours, bound 0 puts all of each colour on one stand, which is solved.
        // Otherwise eight balls of one colour at capacity 4 could lie as 4, 2 and 2: bound 0, yet
        // unsolved.
        p.solved = start_.exactColours ? cm.bound == 0 : child.solved();
    });
    // Stores the last, partly filled batch.
    flush();
    if (found) outcome_ = Outcome::Found;
    return found;
}

std::vector<CanonicalMove> Search::path() const {
    std::vector<CanonicalMove> moves;
    // Follows parents from the goal, so moves come out last first and are reversed below. A goal
    // at the start gives an empty path.
    for (std::uint32_t n = goal_; store_.node(n).parent != StateStore::kNoParent;
         n = store_.node(n).parent)
        moves.push_back(store_.node(n).move);
    std::reverse(moves.begin(), moves.end());
    return moves;
}

} // namespace solver
