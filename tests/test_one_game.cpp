// One game per data folder, and a failed save told once: the folder lock (taken, refused while
// another process holds it, never blocked by a game that died), the game program refusing a
// folder in use, and the store handing the first failed save of a run to its host.
#include "Program.h"
#include "StoreFiles.h"
#include "TempDir.h"

#include "engine/Settings.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace store_files;

namespace {

using State = tw::FolderLock::State;

// A forked process that holds the lock on `dir` until it is killed; -1 when none could start.
pid_t lockInChild(const fs::path& dir) {
    int ready[2];
    if (::pipe(ready) != 0) return -1;
    pid_t pid = ::fork();
    if (pid == 0) {
        tw::FolderLock lock(dir);
        char held = lock.state() == State::Held ? 'y' : 'n';
        if (::write(ready[1], &held, 1) != 1) ::_exit(1);
        for (;;) ::pause();
    }
    char held = 'n';
    if (pid < 0 || ::read(ready[0], &held, 1) != 1 || held != 'y') pid = -1;
    ::close(ready[0]);
    ::close(ready[1]);
    return pid;
}

bool locksWork() {
#ifdef __EMSCRIPTEN__
    return false; // a wasm program under node has no processes and no advisory locks
#else
    return true;
#endif
}

} // namespace

TEST(OneGame, ASecondLockOnTheFolderIsRefusedUntilTheFirstGoes) {
    if (!locksWork()) GTEST_SKIP() << "no advisory locks here";
    TempDir dir;
    {
        tw::FolderLock first(dir.path / "data");
        ASSERT_EQ(first.state(), State::Held) << first.detail();
        tw::FolderLock second(dir.path / "data");
        EXPECT_EQ(second.state(), State::InUse);
        EXPECT_EQ(second.detail(), "process " + std::to_string(::getpid()));
    }
    EXPECT_EQ(tw::FolderLock(dir.path / "data").state(), State::Held);
}

TEST(OneGame, AGameThatDiedLeavesNoLockBehind) {
    if (!locksWork()) GTEST_SKIP() << "no processes here";
    TempDir dir;
    pid_t child = lockInChild(dir.path);
    ASSERT_GT(child, 0);
    {
        tw::FolderLock whileAlive(dir.path);
        EXPECT_EQ(whileAlive.state(), State::InUse);
        EXPECT_EQ(whileAlive.detail(), "process " + std::to_string(child));
    }
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    EXPECT_TRUE(fs::exists(dir.path / "settings.lock")); // the file stays; the lock does not
    tw::FolderLock after(dir.path);
    EXPECT_EQ(after.state(), State::Held) << after.detail();
}

// The game started on a folder another game holds: it says so and ends before it reads or
// writes anything, so the other game's progress is untouched.
TEST(OneGame, TheGameRefusesAFolderInUse) {
    const std::string program = std::string(TINTWELL_BINARY_DIR) + "/src/tintwell";
    if (!fs::exists(program)) GTEST_SKIP() << "the game program is not built";
    if (!locksWork()) GTEST_SKIP() << "no advisory locks here";
    TempDir dir;
    const fs::path data = dir.path / "data", logFile = dir.path / "log.txt";
    fs::create_directories(data);
    const std::string progress = "{\n  \"gCoin\": 153,\n  \"gTWCrntLvl_0\": 9\n}\n";
    write(data / "settings.json", progress);
    tw::FolderLock first(data); // the game already playing
    ASSERT_EQ(first.state(), State::Held);
    std::string out, errors;
    int rc = runProgram({program, "--headless", "--data-dir", data.string(), "--log",
                         logFile.string(), "--script", "-"},
                        "tap 650 110\nwait 1\nquit\n", out, dir, &errors);
    EXPECT_EQ(rc, 1);
    EXPECT_NE(errors.find("Tintwell is already running with the data folder " + data.string() +
                          " (process " + std::to_string(::getpid()) + ")"),
              std::string::npos)
        << errors;
    EXPECT_NE(slurp(logFile).find("is in use by another game"), std::string::npos);
    EXPECT_EQ(read(data / "settings.json"), progress);
    EXPECT_EQ(names(data), (std::vector<std::string>{"settings.json", "settings.lock"}));
}

// A run whose saves fail tells its host once, with the folder and the reason; every failure is
// still logged.
TEST(OneGame, TheFirstFailedSaveOfARunIsHandedToTheHostOnce) {
    struct Row {
        const char* name;
        std::function<fs::path(const fs::path& dir)> folder; // the data folder, made unsavable
        const char* reason;
    };
    const Row rows[] = {
        {"settings.json is a folder",
         [](const fs::path& d) {
             fs::create_directories(d / "data" / "settings.json");
             return d / "data";
         },
         "settings.json is left as it is, as it is a folder"},
        {"the folder is a file",
         [](const fs::path& d) {
             write(d / "data", "");
             return d / "data";
         },
         "Not a directory"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        TempDir dir;
        const fs::path folder = r.folder(dir.path);
        LogLines log;
        tw::FileSettings s(folder);
        std::vector<std::pair<fs::path, std::string>> told;
        s.onSaveFailed = [&](const fs::path& f, const std::string& why) {
            told.emplace_back(f, why);
        };
        for (int i = 0; i < 3; ++i) {
            s.setInt("gCoin", i);
            EXPECT_FALSE(s.flush());
        }
        ASSERT_EQ(told.size(), 1u);
        EXPECT_EQ(told[0].first, folder);
        EXPECT_NE(told[0].second.find(r.reason), std::string::npos) << told[0].second;
        EXPECT_EQ(std::count_if(log.lines.begin(), log.lines.end(),
                                [](const std::string& l) {
                                    return l.find("settings: not saved") != std::string::npos;
                                }),
                  3);
    }
}
