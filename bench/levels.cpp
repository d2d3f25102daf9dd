// Catalogue proofs: time to prove each pack's levels solvable on one core, search rate, the share
// of levels whose shortest solution the solver proves, the level that needs the most states, and
// the time of each slice of the solvability judge over every position along every level's
// shortest solution and over dead ends. Run with the repetitions below and read the medians
// (bench/levels_tool.sh times the catalogue tool as whole processes).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <memory>
#include <random>

#include <time.h>

#include "puzzle/model/Catalogue.h"
#include "puzzle/model/LevelDecode.h"
#include "puzzle/model/SolvabilityJudge.h"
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

// The level whose shortest solution takes the most states.
void BM_ShortestLargestLevel(benchmark::State& state) {
    const auto& e = levelEntry(4, 270);
    const Board board = startBoard(decodeLevel(e.tubes, e.extraStand));
    for (auto _ : state) {
        const Solution s = solve(board);
        benchmark::DoNotOptimize(s.moves.data());
        state.counters["states"] = static_cast<double>(s.statesSearched);
        state.counters["shortest"] = s.shortest;
    }
}

// Every position along every level's shortest solution (the solved end left out), and dead ends:
// from each level's start a seeded random walk of legal moves, taking the first position the
// judge finds no way out of.
struct JudgedPositions {
    std::vector<Board> along, deadEnds;
};

const JudgedPositions& judgedPositions() {
    static const JudgedPositions positions = [] {
        JudgedPositions out;
        std::mt19937 rng(2024);
        for (int p = 0; p < kPackCount; ++p)
            for (int l = 0; l < packSize(p); ++l) {
                const auto& e = levelEntry(p, l);
                const Board start = startBoard(decodeLevel(e.tubes, e.extraStand));
                Board b = start;
                for (const Move m : solve(start).moves) {
                    out.along.push_back(b);
                    b.apply(m);
                }
                b = start;
                for (int step = 0; step < 40; ++step) {
                    const auto moves = b.legalMoves();
                    if (moves.empty()) break;
                    b.apply(moves[rng() % moves.size()]);
                    const Verdict v = judgeToTheEnd(b, {0, 20000}).verdict();
                    if (v == Verdict::NoWayOut || v == Verdict::NoWayOutUnlessOpened) {
                        out.deadEnds.push_back(b);
                        break;
                    }
                }
            }
        return out;
    }();
    return positions;
}

// CPU time of this thread in milliseconds: what a slice costs, untouched by other programs
// taking the core in between.
double threadMillis() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

// Judges each position a slice of kJudgeSliceWork at a time, as a scene would once a frame, and
// times every slice; making the judge counts with its first slice, dropping it with its last.
void judgeInSlices(benchmark::State& state, const std::vector<Board>& boards) {
    std::vector<double> slices; // milliseconds
    std::array<double, 5> verdicts{};
    double mostSlices = 0, firstMax = 0, lastMax = 0, withLength = 0;
    for (auto _ : state) {
        slices.clear();
        verdicts = {};
        mostSlices = firstMax = lastMax = withLength = 0;
        for (const Board& b : boards) {
            double t0 = threadMillis();
            auto judge = std::make_unique<SolvabilityJudge>(b);
            for (int count = 1;; ++count) {
                const Verdict v = judge->step(kJudgeSliceWork);
                if (v != Verdict::Pending) {
                    withLength += judge->shortestFinish() >= 0;
                    judge.reset();
                    verdicts[static_cast<std::size_t>(v)] += 1;
                    mostSlices = std::max(mostSlices, static_cast<double>(count));
                }
                const double t1 = threadMillis();
                slices.push_back(t1 - t0);
                if (count == 1) firstMax = std::max(firstMax, t1 - t0);
                t0 = t1;
                if (!judge) {
                    lastMax = std::max(lastMax, slices.back());
                    break;
                }
            }
        }
    }
    std::sort(slices.begin(), slices.end());
    auto at = [&](double q) {
        return slices[static_cast<std::size_t>(q * static_cast<double>(slices.size() - 1))];
    };
    state.counters["positions"] = static_cast<double>(boards.size());
    state.counters["slices"] = static_cast<double>(slices.size());
    state.counters["max_slice_ms"] = slices.back();
    state.counters["p999_slice_ms"] = at(0.999);
    state.counters["median_slice_ms"] = at(0.5);
    state.counters["max_first_slice_ms"] = firstMax;
    state.counters["max_last_slice_ms"] = lastMax;
    state.counters["most_slices_per_position"] = mostSlices;
    state.counters["solvable"] = verdicts[static_cast<std::size_t>(Verdict::Solvable)];
    state.counters["with_shortest_finish"] = withLength;
    state.counters["no_way_out"] = verdicts[static_cast<std::size_t>(Verdict::NoWayOut)];
    state.counters["unless_opened"] =
        verdicts[static_cast<std::size_t>(Verdict::NoWayOutUnlessOpened)];
    state.counters["not_proven"] = verdicts[static_cast<std::size_t>(Verdict::NotProven)];
}

void BM_JudgeAlongShortestSolutions(benchmark::State& state) {
    judgeInSlices(state, judgedPositions().along);
}
void BM_JudgeDeadEnds(benchmark::State& state) {
    judgeInSlices(state, judgedPositions().deadEnds);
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
BENCHMARK(BM_ShortestLargestLevel)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_JudgeAlongShortestSolutions)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_JudgeDeadEnds)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_MAIN();
