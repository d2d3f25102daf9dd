// A fresh folder under the system's temporary directory, removed with everything in it.
#pragma once

#include <atomic>
#include <filesystem>
#include <random>
#include <string>
#include <unistd.h>

// A name under the temporary directory that no other test process picks: the process id alone
// is not enough where every process has the same one (the test suite built for node).
inline std::filesystem::path uniqueTempPath(const std::string& prefix) {
    static std::atomic<int> counter{0};
    static const unsigned salt = std::random_device{}();
    return std::filesystem::temp_directory_path() /
           (prefix + std::to_string(::getpid()) + "-" + std::to_string(salt) + "-" +
            std::to_string(counter++));
}

struct TempDir {
    TempDir() {
        path = uniqueTempPath("tintwell-test-");
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    std::filesystem::path path;
};
