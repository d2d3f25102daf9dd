// Catalogue proofs: time to prove each pack's levels solvable on one core, search rate, and the
// share of levels whose shortest solution the solver proves. Run with the repetitions below and
// read the medians.
#include <benchmark/benchmark.h>

#include "puzzle/model/Catalogue.h"
#include "puzzle/model/LevelDecode.h"
#include "puzzle/model/Solver.h"

namespace {

// The start boards of one pack, or of every pack when `pack` is -1.
std::vector<Board> startBoards(int pack) {
    std::vector<Board> boards;
    for (int p = 0; p < kPackCount; ++p) {
        if (pack >= 0 && p != pack) continue;
        for (int l = 0; l < packSize(p); ++l) {
            const auto& e = levelEntry(p, l);
            boards.push_back(startBoard(decodeLevel(e.tubes, e.extraStand)));
        }
    }
    return boards;
}

// Solves every board once per iteration; the counters describe one pass.
void solveBoards(benchmark::State& state, int pack, SolveLimits limits) {
    const auto boards = startBoards(pack);
    double states = 0, solved = 0, shortest = 0, moves = 0;
    for (auto _ : state) {
        states = solved = shortest = moves = 0;
        for (const Board& b : boards) {
            const Solution s = solve(b, limits);
            states += static_cast<double>(s.statesSearched);
            solved += s.status == SolveStatus::Solved;
            shortest += s.shortest;
            moves += static_cast<double>(s.moves.size());
        }
        benchmark::DoNotOptimize(states);
    }
    const double levels = static_cast<double>(boards.size());
    state.counters["levels"] = levels;
    state.counters["unsolved"] = levels - solved;
    state.counters["states"] = states;
    state.counters["states_per_second"] = benchmark::Counter(
        states * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["shortest_share"] = shortest / levels;
    state.counters["average_moves"] = moves / levels;
}

// The proof that a level can be solved, as `tintwell-levels verify` runs it: best-first search.
constexpr SolveLimits kProof{0, 1000000};
// Shortest solutions where A* proves them within its budget, any solution otherwise.
constexpr SolveLimits kShortest{200000, 1000000};

void BM_ProvePack(benchmark::State& state) {
    solveBoards(state, static_cast<int>(state.range(0)), kProof);
}
void BM_ProveAllLevels(benchmark::State& state) {
    solveBoards(state, -1, kProof);
}
void BM_ShortestPack(benchmark::State& state) {
    solveBoards(state, static_cast<int>(state.range(0)), kShortest);
}

} // namespace

BENCHMARK(BM_ProvePack)
    ->DenseRange(0, kPackCount - 1)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_ProveAllLevels)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_ShortestPack)
    ->DenseRange(0, kPackCount - 1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);
BENCHMARK_MAIN();
