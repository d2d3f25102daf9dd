// The fewest moves of every level: each distinct start solved once, on every core.
#include "FewestTable.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <map>
#include <sstream>
#include <thread>
#include <tuple>

namespace {

struct Job {
    const LevelEntry* entry = nullptr;
    int spares = 0;
    int moves = -1;
};

} // namespace

std::vector<FewestMovesRow> fewestMovesTable(const Catalogue& catalogue,
                                             std::vector<std::string>& failures) {
    // Levels that share a layout and extra stands start the same: one job for all of them.
    std::map<std::tuple<int, int, int>, std::size_t> jobOf;
    std::vector<Job> jobs;
    std::vector<std::array<std::size_t, kMaxOpenedSpares + 1>> rows;
    for (const auto& pack : catalogue.packs)
        for (const LevelEntry& e : pack) {
            auto& row = rows.emplace_back();
            for (int spares = 0; spares <= kMaxOpenedSpares; ++spares) {
                const auto key = std::make_tuple(e.layout, e.extraStand, spares);
                auto [it, added] = jobOf.try_emplace(key, jobs.size());
                if (added) jobs.push_back({&e, spares});
                row[static_cast<std::size_t>(spares)] = it->second;
            }
        }

    // The hardest starts first, so that no thread is left with a long one at the end.
    std::vector<std::size_t> order(jobs.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return jobs[a].spares > jobs[b].spares; });
    std::atomic<std::size_t> next{0};
    auto worker = [&] {
        for (std::size_t i; (i = next++) < order.size();) {
            Job& j = jobs[order[i]];
            Board start;
            // A level with fewer locked stands simply has no such figure.
            j.moves = startWithSpares(*j.entry, j.spares, start) ? solveFewestMoves(start) : -2;
        }
    };
    const unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < threads; ++t) pool.emplace_back(worker);
    for (auto& t : pool) t.join();

    std::vector<FewestMovesRow> table;
    std::size_t r = 0;
    for (int p = 0; p < kPackCount; ++p)
        for (std::size_t l = 0; l < catalogue.packs[static_cast<std::size_t>(p)].size(); ++l) {
            FewestMovesRow row{};
            for (int spares = 0; spares <= kMaxOpenedSpares; ++spares) {
                const int moves = jobs[rows[r][static_cast<std::size_t>(spares)]].moves;
                const bool fits = moves >= 0 && moves < kNoFigure;
                row.moves[spares] = fits ? static_cast<std::uint8_t>(moves) : kNoFigure;
                if (moves == -1 || moves >= kNoFigure) {
                    std::ostringstream why;
                    why << "pack " << p << " level " << l + 1 << " with " << spares
                        << " spare stands open: no proven fewest moves";
                    failures.push_back(why.str());
                }
            }
            table.push_back(row);
            ++r;
        }
    return table;
}

void printFewestMoves(const std::vector<FewestMovesRow>& table, std::ostream& out) {
    std::size_t r = 0;
    for (int p = 0; p < kPackCount; ++p)
        for (int l = 0; l < kPackSizes[p] && r < table.size(); ++l, ++r) {
            out << p << ' ' << l + 1;
            for (const std::uint8_t m : table[r].moves)
                if (m != kNoFigure) out << ' ' << static_cast<int>(m);
            out << '\n';
        }
}

std::string fewestMovesSource(const std::vector<FewestMovesRow>& table) {
    std::ostringstream out;
    out << "// Written by `tintwell-levels fewest --cpp` while building; do not edit.\n"
           "#include \"puzzle/model/FewestMovesData.h\"\n\n"
           "const FewestMovesRow kFewestMoves[] = {\n";
    for (const FewestMovesRow& row : table) {
        out << "    {{";
        for (int i = 0; i <= kMaxOpenedSpares; ++i)
            out << (i ? ", " : "") << static_cast<int>(row.moves[i]);
        out << "}},\n";
    }
    out << "};\nconst std::size_t kFewestMovesRows = " << table.size() << ";\n";
    return out.str();
}
