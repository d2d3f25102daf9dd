// tintwell-levels: export, verify, solve, check, stats and generate the level catalogue, and
// the table of every level's fewest moves.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "FewestTable.h"
#include "Generator.h"
#include "engine/SettingsFile.h"
#include "puzzle/model/Catalogue.h"
#include "puzzle/model/CatalogueCheck.h"
#include "puzzle/model/LevelDecode.h"
#include "puzzle/model/SolvabilityJudge.h"
#include "puzzle/model/Solver.h"

namespace {

int usage() {
    std::cerr << "usage: tintwell-levels export | verify | solve PACK LEVEL | "
                 "check PACK LEVEL [FROM TO]... | stats | fewest [--cpp FILE] | "
                 "generate [--out FILE]\n";
    return 2;
}

// Accepts a number only if it fills the whole text and lies in lo..hi. strtol stops at the first
// character it cannot use, so "12x" leaves `end` on the x and is refused, and an empty text leaves
// `end` at the start. `out` is written only on success.
bool parseNumber(const char* text, int lo, int hi, int& out) {
    char* end = nullptr;
    const long v = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || v < lo || v > hi) return false;
    out = static_cast<int>(v);
    return true;
}

int exportLevels() {
    for (int p = 0; p < kPackCount; ++p)
        for (int l = 0; l < kPackSizes[p]; ++l) {
            // Levels count from 1 in the output and in the arguments but from 0 in levelEntry;
            // packs count from 0 in both.
            const auto& e = levelEntry(p, l);
            std::cout << p << ' ' << l + 1 << ' ' << e.extraStand;
            for (const auto& t : e.tubes) std::cout << ' ' << t;
            std::cout << '\n';
        }
    return 0;
}

// `level` counts from 1 and must already be in range for the pack, as main checks. Only a solved
// level returns 0; an unsolvable one and a search that gave up both return 1.
int solveLevel(int pack, int level) {
    const auto& e = levelEntry(pack, level - 1);
    const Board board = startBoard(decodeLevel(e.tubes, e.extraStand));
    const Solution s = solve(board);
    if (s.status != SolveStatus::Solved) {
        std::cout << (s.status == SolveStatus::Unsolvable ? "unsolvable" : "gave up") << " after "
                  << s.statesSearched << " states\n";
        return 1;
    }
    for (const Move m : s.moves) std::cout << m.toString() << '\n';
    std::cout << "length " << s.moves.size()
              << (s.shortest ? " (shortest)" : " (not proven shortest)") << ", " << s.statesSearched
              << " states\n";
    return 0;
}

// Replays moves from a level's start and says whether the position reached can still be solved
// with the stands open in it. The moves are stand numbers in pairs, in as many arguments as
// wanted ("3 5" or 3 5).
int checkMoves(int pack, int level, const std::vector<std::string>& args) {
    std::string text;
    // Joining with spaces and splitting again makes the quoted "3 5" and the separate 3 5 read the
    // same.
    for (const auto& a : args) text += a + ' ';
    std::istringstream numbers(text);
    std::vector<int> stands;
    for (std::string word; numbers >> word;) {
        int n = 0;
        // The upper bound only limits the size of the number; it is not tied to how many stands
        // the level has.
        if (!parseNumber(word.c_str(), 0, 1 << 20, n)) return usage();
        stands.push_back(n);
    }
    // An odd count leaves the last move without its second stand. No numbers at all is allowed and
    // judges the level's start.
    if (stands.size() % 2 != 0) return usage();
    const auto& e = levelEntry(pack, level - 1);
    Board board = startBoard(decodeLevel(e.tubes, e.extraStand));
    for (std::size_t i = 0; i < stands.size(); i += 2) {
        const Move m{stands[i], stands[i + 1]};
        if (!board.apply(m)) {
            // Moves are reported from 1: the pair starting at i = 4 is move 3.
            std::cerr << "illegal move " << i / 2 + 1 << ": " << m.toString() << '\n';
            return 1;
        }
    }
    // Room enough for a shortest finish from any position of the catalogue's levels.
    const SolvabilityJudge judge = judgeToTheEnd(board, {2000000, 4000000});
    // The exit code says whether the question was answered, not which answer came out: both
    // "solvable" and "no way out" return 0, and only an unproven position returns 1.
    switch (judge.verdict()) {
    case Verdict::Solvable:
        if (judge.shortestFinish() >= 0)
            std::cout << "solvable " << judge.shortestFinish() << '\n';
        else
            std::cout << "solvable (no shortest finish found within the budget)\n";
        return 0;
    // The two verdicts are printed alike because the question here is about the stands already
    // open in the position.
    case Verdict::NoWayOut:
    case Verdict::NoWayOutUnlessOpened:
        std::cout << "no way out\n";
        return 0;
    default:
        std::cout << "not proven after " << judge.statesSearched() << " states\n";
        return 1;
    }
}

int stats() {
    std::printf("pack levels shortest  length min/avg/max  states avg/max  time\n");
    for (int p = 0; p < kPackCount; ++p) {
        // minLen starts far above a real solution length, so the first solved level replaces it.
        int shortest = 0, failed = 0, minLen = 1 << 30, maxLen = 0;
        double sumLen = 0, sumStates = 0;
        std::size_t maxStates = 0;
        const auto t0 = std::chrono::steady_clock::now();
        for (int l = 0; l < kPackSizes[p]; ++l) {
            const auto& e = levelEntry(p, l);
            const Solution s = solve(startBoard(decodeLevel(e.tubes, e.extraStand)));
            // An unsolved level stays out of the length and state figures, but its search time
            // still counts in the pack's seconds. It shows as a mark in the row; the exit code
            // stays 0.
            if (s.status != SolveStatus::Solved) {
                ++failed;
                continue;
            }
            const int len = static_cast<int>(s.moves.size());
            shortest += s.shortest;
            minLen = std::min(minLen, len);
            maxLen = std::max(maxLen, len);
            sumLen += len;
            sumStates += static_cast<double>(s.statesSearched);
            maxStates = std::max(maxStates, s.statesSearched);
        }
        const double secs =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        // The averages divide by the solved levels only, and the tests on n below avoid dividing
        // by zero when a pack has none.
        const int n = kPackSizes[p] - failed;
        std::printf("%4d %6d %8d  %6d/%.1f/%d  %10.0f/%zu  %.2fs%s\n", p, kPackSizes[p], shortest,
                    minLen, n ? sumLen / n : 0.0, maxLen, n ? sumStates / n : 0.0, maxStates, secs,
                    failed ? "  UNSOLVED LEVELS" : "");
    }
    return 0;
}

int verify() {
    const CheckReport report = checkCatalogue(builtinCatalogue());
    std::cout << report.shapeTable;
    for (const auto& f : report.failures) std::cout << "FAIL " << f << '\n';
    std::cout << (report.failures.empty() ? "catalogue ok" : "catalogue has faults") << '\n';
    return report.failures.empty() ? 0 : 1;
}

// Whether `out` may be replaced by a file the tool writes: nothing there or a regular file. A
// device, a FIFO, a folder or a link is never replaced (run as root, `--out /dev/null` would
// otherwise put a regular file in the place of the system's).
bool writableTarget(const std::string& out) {
    struct stat st {};
    if (::lstat(out.c_str(), &st) != 0 || S_ISREG(st.st_mode)) return true;
    std::cerr << "not written: " << out << " is not a regular file\n";
    return false;
}

// Writes `text` over `out` through an exclusive temporary file and an atomic replace, and only
// where `out` may be replaced.
bool replaceFile(const std::string& out, const std::string& text) {
    if (!writableTarget(out)) return false;
    std::string error;
    if (!tw::settings_file::replaceAtomically(out, text, error)) {
        std::cerr << error << '\n';
        return false;
    }
    return true;
}

// The fewest moves of every level, printed or written as the source the build compiles in. A
// figure that cannot be proven fails the command, so no build ships a wrong one.
int fewest(const char* cppFile) {
    std::vector<std::string> failures;
    const auto table = fewestMovesTable(builtinCatalogue(), failures);
    for (const auto& f : failures) std::cerr << "FAIL " << f << '\n';
    if (!failures.empty()) return 1;
    if (!cppFile) {
        printFewestMoves(table, std::cout);
        return 0;
    }
    return replaceFile(cppFile, fewestMovesSource(table)) ? 0 : 1;
}

// A catalogue that fails its check is not written: the committed one stays as it was. The new
// text goes to a temporary file created exclusively beside the target (never through a link)
// and replaces it whole.
int generate(const std::string& out) {
    if (!writableTarget(out)) return 1; // said before the minutes of generating
    const Catalogue cat = generateCatalogue(std::cerr);
    const CheckReport report = checkCatalogue(cat);
    std::cerr << report.shapeTable;
    for (const auto& f : report.failures) std::cerr << "FAIL " << f << '\n';
    if (!report.failures.empty()) {
        std::cerr << "not written: the generated catalogue has faults\n";
        return 1;
    }
    if (!replaceFile(out, formatCatalogue(cat))) return 1;
    std::cerr << "wrote " << out << '\n';
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) return usage();
    const std::string command = argv[1];
    if (command == "export" && argc == 2) return exportLevels();
    if (command == "verify" && argc == 2) return verify();
    if (command == "stats" && argc == 2) return stats();
    if (command == "solve" && argc == 4) {
        int pack = 0, level = 0;
        if (!parseNumber(argv[2], 0, kPackCount - 1, pack) ||
            !parseNumber(argv[3], 1, kPackSizes[pack], level))
            return usage();
        return solveLevel(pack, level);
    }
    if (command == "check" && argc >= 4) {
        int pack = 0, level = 0;
        if (!parseNumber(argv[2], 0, kPackCount - 1, pack) ||
            !parseNumber(argv[3], 1, kPackSizes[pack], level))
            return usage();
        return checkMoves(pack, level, std::vector<std::string>(argv + 4, argv + argc));
    }
    if (command == "fewest") {
        if (argc == 2) return fewest(nullptr);
        if (argc == 4 && std::string(argv[2]) == "--cpp") return fewest(argv[3]);
    }
    if (command == "generate") {
        if (argc == 2) return generate(TINTWELL_CATALOGUE_FILE);
        if (argc == 4 && std::string(argv[2]) == "--out") return generate(argv[3]);
    }
    return usage();
}
