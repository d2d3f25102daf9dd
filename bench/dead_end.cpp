// The dead-end watch as the game scene runs it, one update a frame: the time of every frame's
// update (reading the position, comparing it, one slice of the judge) while every level is
// played by its shortest solution, and, for dead ends reached by seeded random walks, how many
// frames pass from the move to the banner. Run on a release build and read the maxima.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <vector>

#include <time.h>

#include "puzzle/model/Catalogue.h"
#include "puzzle/model/DeadEndWatch.h"
#include "puzzle/model/LevelDecode.h"
#include "puzzle/model/Solver.h"

namespace {

constexpr int kFramesPerMove = 30; // half a second between moves, as a quick player plays

Play startPlay(int pack, int level) {
    const auto& e = levelEntry(pack, level);
    return Play::forLevel(decodeLevel(e.tubes, e.extraStand));
}

// CPU time of this thread in milliseconds, untouched by other programs taking the core.
double threadMillis() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

struct Frames {
    std::vector<double> ms;
    void time(DeadEndWatch& watch, const Play& play) {
        const double t0 = threadMillis();
        watch.update(play);
        ms.push_back(threadMillis() - t0);
    }
    void report(benchmark::State& state) {
        std::sort(ms.begin(), ms.end());
        state.counters["frames"] = static_cast<double>(ms.size());
        state.counters["max_frame_ms"] = ms.back();
        state.counters["p999_frame_ms"] = ms[(ms.size() - 1) * 999 / 1000];
        state.counters["median_frame_ms"] = ms[(ms.size() - 1) / 2];
    }
};

void BM_WatchAlongShortestSolutions(benchmark::State& state) {
    std::vector<std::pair<Play, std::vector<Move>>> levels;
    for (int p = 0; p < kPackCount; ++p)
        for (int l = 0; l < packSize(p); ++l) {
            Play play = startPlay(p, l);
            levels.emplace_back(play, solve(play.board()).moves);
        }
    Frames frames;
    double shown = 0;
    for (auto _ : state) {
        frames.ms.clear();
        shown = 0;
        for (auto [play, moves] : levels) {
            DeadEndWatch watch;
            for (Move m : moves) {
                play.play(m);
                for (int f = 0; f < kFramesPerMove; ++f) {
                    frames.time(watch, play);
                    shown += watch.shown() != DeadEnd::None;
                }
            }
        }
    }
    frames.report(state);
    state.counters["frames_with_banner"] = shown;
}

void BM_WatchIntoDeadEnds(benchmark::State& state) {
    // From each level's start a seeded random walk, up to the first dead end the watch shows.
    struct Walk {
        Play before;
        Move last;
    };
    std::vector<Walk> walks;
    std::mt19937 rng(2024);
    for (int p = 0; p < kPackCount; ++p)
        for (int l = 0; l < packSize(p); ++l) {
            Play play = startPlay(p, l);
            for (int step = 0; step < 40; ++step) {
                const auto legal = play.board().legalMoves();
                if (legal.empty()) break;
                const Play before = play;
                const Move m = legal[rng() % legal.size()];
                play.play(m);
                DeadEndWatch judge;
                judge.update(play, static_cast<std::size_t>(-1));
                if (judge.shown() != DeadEnd::None) {
                    walks.push_back({before, m});
                    break;
                }
            }
        }
    Frames frames;
    double mostFrames = 0, unshown = 0;
    for (auto _ : state) {
        frames.ms.clear();
        mostFrames = unshown = 0;
        for (Walk w : walks) {
            DeadEndWatch watch;
            frames.time(watch, w.before);
            w.before.play(w.last);
            int n = 1;
            for (; n <= 600 && watch.shown() == DeadEnd::None; ++n) frames.time(watch, w.before);
            mostFrames = std::max(mostFrames, static_cast<double>(n - 1));
            unshown += watch.shown() == DeadEnd::None;
        }
    }
    frames.report(state);
    state.counters["dead_ends"] = static_cast<double>(walks.size());
    state.counters["most_frames_to_banner"] = mostFrames;
    state.counters["never_shown"] = unshown;
}

} // namespace

BENCHMARK(BM_WatchAlongShortestSolutions)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_WatchIntoDeadEnds)->Unit(benchmark::kMillisecond)->Iterations(1);

BENCHMARK_MAIN();
