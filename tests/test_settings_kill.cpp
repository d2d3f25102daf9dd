// A process killed while it saves never leaves a torn or lost store: a child that flushes in a
// loop is killed at random moments, and after each kill the folder loads with every key from one
// and the same flush, never older than what the round before left.
#include "TempDir.h"

#include "engine/Log.h"
#include "engine/Settings.h"

#include <gtest/gtest.h>
#include <random>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

TEST(SettingsKill, EveryFileLeftBehindHoldsOneCommittedFlush) {
    TempDir dir;
    std::mt19937 rng(12);
    std::uniform_int_distribution<int> pause(0, 4000); // microseconds after the first flush
    int32_t last = 0;
    struct Logs {
        Logs() : previous(tw::setLogSink([this](const std::string& l) { lines.push_back(l); })) {}
        ~Logs() { tw::setLogSink(previous); }
        std::vector<std::string> lines;
        tw::LogSink previous;
    } logs;
    for (int round = 0; round < 100; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_adddup2(&fa, ready[1], 1);
        posix_spawn_file_actions_addclose(&fa, ready[0]);
        std::string program = TINTWELL_FLUSH_LOOP, folder = dir.path.string();
        char* argv[] = {program.data(), folder.data(), nullptr};
        pid_t pid = 0;
        int rc = posix_spawn(&pid, argv[0], &fa, nullptr, argv, environ);
        posix_spawn_file_actions_destroy(&fa);
        ::close(ready[1]);
        ASSERT_EQ(rc, 0);
        char byte = 0;
        bool started = ::read(ready[0], &byte, 1) == 1;
        ::close(ready[0]);
        if (started) ::usleep(static_cast<useconds_t>(pause(rng)));
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        ASSERT_TRUE(started) << "the child ended before its first flush";
        ASSERT_TRUE(WIFSIGNALED(status));

        tw::FileSettings left(dir.path);
        int32_t committed = left.getInt("round");
        ASSERT_GT(committed, last);
        for (int k = 0; k < 100; ++k)
            ASSERT_EQ(left.getInt("copy_" + std::to_string(k)), committed) << k;
        last = committed;
    }
    // Nothing was ever found damaged or set aside.
    EXPECT_TRUE(logs.lines.empty()) << logs.lines.front();
    for (auto& e : std::filesystem::directory_iterator(dir.path))
        EXPECT_EQ(e.path().filename().string().find("settings.json.bad"), std::string::npos);
}
