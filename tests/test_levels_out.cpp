// The catalogue tool's `generate --out`: only a regular file is ever replaced, and the new one is
// written through a temporary file of its own, never through a name someone planted beside it.
#include "Program.h"
#include "TempDir.h"

#include <chrono>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace fs = std::filesystem;

TEST(LevelsOut, ReplacesNothingButARegularFile) {
    const std::string tool = std::string(TINTWELL_BINARY_DIR) + "/tools/levels/tintwell-levels";
    if (!fs::exists(tool)) GTEST_SKIP() << "the catalogue tool is not built";
    struct Row {
        const char* name;
        std::function<void(const fs::path& out)> make;
        fs::file_type type; // still there afterwards
    };
    const Row rows[] = {
        {"FIFO", [](const fs::path& out) { ASSERT_EQ(::mkfifo(out.c_str(), 0644), 0); },
         fs::file_type::fifo},
        {"link to a device", [](const fs::path& out) { fs::create_symlink("/dev/null", out); },
         fs::file_type::symlink},
        {"folder", [](const fs::path& out) { fs::create_directory(out); },
         fs::file_type::directory},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        TempDir dir;
        const fs::path out = dir.path / "levels.txt";
        r.make(out);
        // The name the tool once wrote through, planted as a link to a file of someone else's.
        std::ofstream(dir.path / "precious") << "precious";
        fs::create_symlink(dir.path / "precious", dir.path / "levels.txt.new");
        std::string printed, errors;
        auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(runProgram({tool, "generate", "--out", out.string()}, "", printed, dir, &errors),
                  1);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10))
            << "refused only after generating";
        EXPECT_NE(errors.find("is not a regular file"), std::string::npos) << errors;
        EXPECT_EQ(fs::symlink_status(out).type(), r.type);
        EXPECT_EQ(slurp(dir.path / "precious"), "precious");
    }
}
