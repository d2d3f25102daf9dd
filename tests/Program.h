// Running a built program of the project as a player or the build would: arguments, a file on
// standard input, and what it printed.
#pragma once

#include "TempDir.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern char** environ;

inline std::string slurp(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Runs args[0] with `input` on standard input; returns the exit status (-1 when it could not run
// or did not exit) and what it wrote to standard output, and to standard error when asked.
inline int runProgram(const std::vector<std::string>& args, const std::string& input,
                      std::string& output, const TempDir& dir, std::string* errors = nullptr) {
    auto in = dir.path / "stdin.txt", outFile = dir.path / "stdout.txt",
         errFile = dir.path / "stderr.txt";
    std::ofstream(in, std::ios::binary) << input;
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 0, in.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&fa, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<char*> argv;
    argv.reserve(args.size() + 1);
    for (auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    int rc = posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    if (rc != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    output = slurp(outFile);
    if (errors) *errors = slurp(errFile);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
