// Catalogue proofs: time to prove every level solvable on one core, search rate, shortest share.
#include <benchmark/benchmark.h>

#include "puzzle/model/Catalogue.h"
#include "puzzle/model/LevelDecode.h"
#include "puzzle/model/Solver.h"

namespace {

std::vector<Board> allStartBoards() {
    std::vector<Board> boards;
    for (int p = 0; p < kPackCount; ++p)
        for (int l = 0; l < kPackSizes[p]; ++l) {
            const auto& e = levelEntry(p, l);
            boards.push_back(startBoard(decodeLevel(e.tubes, e.extraStand)));
        }
    return boards;
}

// Runs the solver over every level; `limits` picks proof only or shortest-first.
void solveAll(benchmark::State& state, SolveLimits limits) {
    const auto boards = allStartBoards();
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
    state.counters["levels_solved"] = solved;
    state.counters["states"] = states;
    state.counters["states_per_second"] = benchmark::Counter(
        states * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["shortest_share"] = shortest / levels;
    state.counters["average_moves"] = moves / levels;
}

// The proof that every level can be solved: best-first search only.
void BM_ProveAllLevels(benchmark::State& state) {
    solveAll(state, {0, 1000000});
}
// Shortest solutions where A* proves them within its budget, any solution otherwise.
void BM_ShortestAllLevels(benchmark::State& state) {
    solveAll(state, {200000, 1000000});
}

} // namespace

BENCHMARK(BM_ProveAllLevels)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ShortestAllLevels)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_MAIN();
