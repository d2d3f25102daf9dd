// The solver's searches: an exact store of every state seen, and A* or best-first over it, run
// to the end or in slices.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "puzzle/model/SolverMoves.h"

namespace solver {

// What the store keeps of a state besides its key.
struct Node {
    std::uint32_t parent = 0;
    std::uint16_t g = 0;    // moves from the start along the parent links
    std::uint8_t bound = 0; // the state's lower bound
    CanonicalMove move{};   // the move from the parent, in the parent's indices
    CanonicalMove back{};   // the move straight back to the parent, in this state's indices
};

// Every state seen, stored whole with its parent and the move that made it, so a path is walked
// back rather than searched for again. The hash table only speeds up finding a key; it never
// stands in for comparing one.
class StateStore {
public:
    // `expected` states are made room for at once, so adding up to that many never rehashes.
    StateStore(std::size_t keyBytes, std::size_t expected);

    std::size_t size() const { return nodes_.size(); }
    // A stored key; kKeySlack readable bytes follow it.
    const std::uint8_t* key(std::uint32_t node) const { return keys_.data() + node * keyBytes_; }
    Node& node(std::uint32_t n) { return nodes_[n]; }
    const Node& node(std::uint32_t n) const { return nodes_[n]; }

    // Hash of a key followed by kKeySlack readable bytes.
    std::uint64_t hash(const std::uint8_t* key) const;
    // Starts loading the table slot of `hash`, so that a lookup soon after does not wait for it.
    void prefetch(std::uint64_t hash) const { __builtin_prefetch(&table_[hash & (slots_ - 1)]); }
    // Returns the node of `key` (whose hash is `hash`; kKeySlack readable bytes follow it),
    // adding it with `info` when new (`added` tells which).
    std::uint32_t findOrAdd(const std::uint8_t* key, std::uint64_t hash, const Node& info,
                            bool& added);

    static constexpr std::uint32_t kNoParent = 0xFFFFFFFFu;

private:
    struct Free {
        void operator()(std::uint64_t* p) const { std::free(p); }
    };
    // A table of `slots` free slots. Zeroed memory from calloc: a large table costs nothing
    // until its pages are touched, so making room up front never stalls the slice that does it.
    static std::unique_ptr<std::uint64_t[], Free> emptyTable(std::size_t slots);
    void grow();

    std::size_t keyBytes_;
    // Every key in node order, then kKeySlack zero bytes.
    std::vector<std::uint8_t> keys_;
    std::vector<Node> nodes_;
    // Node + 1 in the low half (0 = free slot), the hash's high half above it.
    std::size_t slots_;
    std::unique_ptr<std::uint64_t[], Free> table_;
};

// Buckets by priority; the newest entry of the lowest bucket comes out first. Each bucket is a
// stack linked through one pool of entries, so pushing never allocates a bucket of its own.
class BucketQueue {
public:
    void push(int priority, std::uint32_t node);
    bool empty() const { return count_ == 0; }
    // Precondition: not empty.
    std::uint32_t pop(int& priority);

private:
    static constexpr std::uint32_t kEnd = 0xFFFFFFFFu;
    struct Entry {
        std::uint32_t node, next;
    };
    std::vector<std::uint32_t> heads_; // per priority, the newest entry or kEnd
    std::vector<Entry> entries_;
    int lowest_ = 0;
    std::size_t count_ = 0;
};

// A* (`shortest`) or best-first on the bound alone, from one canonical state, up to `budget`
// stored states. run() may be called again and again with a slice of work; the search goes on
// where it stopped, and ends exactly as one uninterrupted run would.
class Search {
public:
    enum class Outcome { Running, Found, Exhausted, OverBudget };

    Search(const Position& start, bool shortest, std::size_t budget, bool reserve);

    // Works until the search ends or has done about `work` more units of work: one for each
    // state taken from the queue and one for each move tried (a state's moves are all tried
    // once it is taken, so a slice may run over by one state's moves).
    Outcome run(std::size_t work);
    Outcome outcome() const { return outcome_; }
    std::size_t states() const { return store_.size(); }
    std::size_t work() const { return work_; }
    // The moves from the start to the goal, each in the indices of the state it leaves.
    // Precondition: Found.
    std::vector<CanonicalMove> path() const;

private:
    bool expand(std::uint32_t node, int priority); // true when the search has ended

    Position start_;
    bool shortest_;
    std::size_t budget_;
    StateStore store_;
    BucketQueue queue_;
    std::vector<bool> closed_;
    Outcome outcome_ = Outcome::Running;
    std::uint32_t goal_ = 0;
    std::size_t work_ = 0; // done so far
};

} // namespace solver
