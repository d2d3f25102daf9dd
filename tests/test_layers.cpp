// The layers hold: no file includes a header of a layer above its own, no screen folder includes
// another screen folder's headers, and only the SDL back end includes SDL.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The folders a file's includes may come from, by the folder the file is in (longest match
// first). Programs (main.cpp and the web host) sit above everything and may include anything.
struct Layer {
    const char* folder;
    std::vector<std::string> mayInclude;
};
const std::vector<Layer> kLayers = {
    {"engine/sdl", {"engine/sdl", "engine"}},
    {"engine", {"engine"}},
    {"platform", {"platform", "engine"}},
    {"puzzle/model", {"puzzle/model"}},
    {"app", {"app", "platform", "engine", "puzzle/model"}},
    {"puzzle", {"puzzle", "app", "platform", "engine", "puzzle/model"}},
    {"menus", {"menus", "app", "platform", "engine", "puzzle/model"}},
    {"rewards", {"rewards", "app", "platform", "engine", "puzzle/model"}},
    {"popups", {"popups", "app", "platform", "engine", "puzzle/model"}},
    {"game",
     {"game", "puzzle", "menus", "rewards", "popups", "app", "platform", "engine", "puzzle/model"}},
};

// The folder a path under src/ belongs to: the most specific one named in the table ("puzzle"
// does not cover "puzzle/model"), or empty for a program.
std::string folderOf(const std::string& path) {
    std::string best;
    for (const Layer& l : kLayers) {
        const std::string f = l.folder;
        if (path.rfind(f + "/", 0) == 0 && f.size() > best.size()) best = f;
    }
    return best;
}

// Why `file` (a path under src/) may not include `header` ("<SDL.h>" or a quoted path), or empty
// when it may.
std::string violation(const std::string& file, const std::string& header) {
    const std::string from = folderOf(file);
    if (from.empty()) return {}; // a program
    if (header.rfind("<SDL", 0) == 0)
        return from == "engine/sdl" ? "" : "only the SDL back end includes SDL";
    if (header.front() == '<') return {};
    const std::string to = folderOf(header);
    if (to.empty()) return {}; // a header beside the file or outside the layers
    for (const Layer& l : kLayers)
        if (l.folder == from)
            for (const std::string& ok : l.mayInclude)
                if (ok == to) return {};
    return from + " may not include " + to;
}

// The header an #include line names ("<SDL.h>" with its brackets, a quoted path without its
// quotes), or empty for any other line.
std::string includedBy(const std::string& line) {
    size_t i = line.find_first_not_of(" \t");
    if (i == std::string::npos || line[i] != '#') return {};
    i = line.find_first_not_of(" \t", i + 1);
    if (i == std::string::npos || line.compare(i, 7, "include") != 0) return {};
    i = line.find_first_not_of(" \t", i + 7);
    if (i == std::string::npos || (line[i] != '"' && line[i] != '<')) return {};
    const char close = line[i] == '"' ? '"' : '>';
    const size_t end = line.find(close, i + 1);
    if (end == std::string::npos) return {};
    return close == '"' ? line.substr(i + 1, end - i - 1) : line.substr(i, end - i + 1);
}

} // namespace

TEST(Layers, TheRuleRefusesArrowsPointingUpAndAcrossScreens) {
    struct Case {
        const char* file;
        const char* header;
        bool allowed;
    } cases[] = {
        {"engine/Node.cpp", "engine/Action.h", true},
        {"engine/Node.cpp", "engine/sdl/SdlHost.h", false},
        {"engine/Input.cpp", "app/GameState.h", false},
        {"engine/sdl/SdlHost.cpp", "<SDL.h>", true},
        {"engine/Director.cpp", "<SDL.h>", false},
        {"platform/PlatformBridge.cpp", "engine/Engine.h", true},
        {"platform/PlatformBridge.cpp", "app/GameState.h", false},
        {"puzzle/model/Play.cpp", "puzzle/model/Board.h", true},
        {"puzzle/model/Play.cpp", "engine/Node.h", false},
        {"puzzle/model/Play.cpp", "puzzle/BallSortMix.h", false},
        {"app/App.cpp", "puzzle/model/Catalogue.h", true},
        {"app/SplaceScreen.cpp", "menus/LMBallSort.h", false},
        {"puzzle/BallSortMix.cpp", "puzzle/model/Play.h", true},
        {"puzzle/BallSortMix.cpp", "popups/Setting.h", false},
        {"menus/LBallSort.cpp", "rewards/Theme.h", false},
        {"rewards/PanelParts.cpp", "menus/LMBallSort.h", false},
        {"popups/Setting.cpp", "app/Navigator.h", true},
        {"game/Screens.cpp", "rewards/Theme.h", true},
        {"main.cpp", "engine/sdl/SdlHost.h", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(violation(c.file, c.header).empty(), c.allowed) << c.file << " -> " << c.header;
}

TEST(Layers, IncludeLinesAreReadAsTheCompilerReadsThem) {
    EXPECT_EQ(includedBy("#include \"engine/Node.h\""), "engine/Node.h");
    EXPECT_EQ(includedBy("  #  include <SDL.h> // the window"), "<SDL.h>");
    EXPECT_EQ(includedBy("// #include \"app/App.h\""), "");
    EXPECT_EQ(includedBy("#define INCLUDE 1"), "");
}

TEST(Layers, EverySourceFileIncludesOnlyWhatItsLayerMay) {
    const fs::path src = fs::path(TINTWELL_SOURCE_DIR) / "src";
    int files = 0;
    std::vector<std::string> found;
    for (const auto& entry : fs::recursive_directory_iterator(src)) {
        const std::string ext = entry.path().extension().string();
        if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
        ++files;
        const std::string file = entry.path().lexically_relative(src).generic_string();
        std::ifstream in(entry.path());
        std::string line;
        for (int n = 1; std::getline(in, line); ++n) {
            const std::string header = includedBy(line);
            if (header.empty()) continue;
            const std::string why = violation(file, header);
            if (why.empty()) continue;
            std::string where = file;
            where.append(":").append(std::to_string(n)).append(": ").append(why);
            found.push_back(where);
        }
    }
    EXPECT_GT(files, 50); // the sources were found at all
    for (const std::string& f : found) ADD_FAILURE() << f;
}
