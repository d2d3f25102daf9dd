// Files of the settings store as tests look at them: writing and reading whole files, the names
// in a folder, the log lines of a load, and a folder nothing can be added to or removed from.
#pragma once

#include "engine/Log.h"

#include <algorithm>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#if __has_include(<linux/fs.h>) // not in the C library of the suite built for node
#include <linux/fs.h>
#endif
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace store_files {

namespace fs = std::filesystem;

inline void write(const fs::path& file, const std::string& text) {
    std::ofstream out(file, std::ios::binary);
    out << text;
}
inline std::string read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
inline fs::file_type typeAt(const fs::path& p) {
    return fs::symlink_status(p).type();
}
// The names in a folder, sorted.
inline std::vector<std::string> names(const fs::path& dir) {
    std::vector<std::string> out;
    for (auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

struct LogLines {
    LogLines() : previous(tw::setLogSink([this](const std::string& l) { lines.push_back(l); })) {}
    ~LogLines() { tw::setLogSink(previous); }
    bool has(const std::string& part) const {
        for (auto& l : lines)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }
    std::string all() const {
        std::string out;
        for (auto& l : lines) out += l + "\n";
        return out;
    }
    std::vector<std::string> lines;
    tw::LogSink previous;
};

// A folder nothing can be added to or removed from, even by root (through the immutable
// attribute); `ok` is false where neither way works here.
struct ReadOnlyFolder {
    explicit ReadOnlyFolder(fs::path d) : dir(std::move(d)) {
        if (::geteuid() != 0) {
            ok = ::chmod(dir.c_str(), 0555) == 0;
        } else {
#ifdef FS_IMMUTABLE_FL
            fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);
            int flags = 0;
            ok = fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 &&
                 (flags |= FS_IMMUTABLE_FL, ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0);
#endif
        }
    }
    ~ReadOnlyFolder() {
        if (fd >= 0) {
#ifdef FS_IMMUTABLE_FL
            int flags = 0;
            if (::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
                flags &= ~FS_IMMUTABLE_FL;
                ::ioctl(fd, FS_IOC_SETFLAGS, &flags);
            }
#endif
            ::close(fd);
        } else {
            ::chmod(dir.c_str(), 0755);
        }
    }
    fs::path dir;
    int fd = -1;
    bool ok = false;
};

} // namespace store_files
