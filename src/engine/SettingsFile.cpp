#include "engine/SettingsFile.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace tw::settings_file {
namespace {

constexpr const char* kTemporaryInfix = ".tmp-";
constexpr const char* kAsideInfix = ".bad.";

// The folder a file is in ("." for a bare name).
fs::path folderOf(const fs::path& file) {
    return file.parent_path().empty() ? fs::path(".") : file.parent_path();
}

std::string errorText(int err) {
    return std::strerror(err);
}

const char* kindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISCHR(mode)) return "a character device";
    if (S_ISBLK(mode)) return "a block device";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a regular file";
}

// Retries a call interrupted by a signal.
template <class F> auto retrying(F call) {
    decltype(call()) r;
    do r = call();
    while (r < 0 && errno == EINTR);
    return r;
}

bool writeAll(int fd, const std::string& text) {
    const char* p = text.data();
    size_t left = text.size();
    while (left > 0) {
        ssize_t n = retrying([&] { return ::write(fd, p, left); });
        if (n <= 0) {
            if (n == 0) errno = EIO;
            return false;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}

// Moves `from` to `to` unless something is at `to` (then fails with EEXIST).
int renameNoReplace(const char* from, const char* to) {
#if defined(__linux__) && defined(RENAME_NOREPLACE) && !defined(__EMSCRIPTEN__)
    if (::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS) return -1;
#endif
    if (::link(from, to) == 0) return ::unlink(from);
    if (errno == EEXIST) return -1;
    // A file system without hard links: look first (nothing else writes these names).
    struct stat st {};
    if (::lstat(to, &st) == 0) {
        errno = EEXIST;
        return -1;
    }
    return ::rename(from, to);
}

// The numbers N of the FILE.bad.N entries beside `file`, whatever they are.
std::vector<long long> asideNumbers(const fs::path& file, bool copiesOnly) {
    std::vector<long long> numbers;
    const std::string prefix = file.filename().string() + kAsideInfix;
    std::error_code ec;
    for (fs::directory_iterator it(folderOf(file), ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) continue;
        std::string digits = name.substr(prefix.size());
        auto digit = [](char c) { return c >= '0' && c <= '9'; };
        if (digits.size() > 15 || !std::all_of(digits.begin(), digits.end(), digit)) continue;
        if (copiesOnly) {
            auto type = it->symlink_status(ec).type();
            if (type != fs::file_type::regular && type != fs::file_type::symlink) continue;
        }
        numbers.push_back(std::stoll(digits));
    }
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}

} // namespace

ReadResult readBounded(const fs::path& file, size_t limit) {
    ReadResult r;
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0) {
        // No folder yet, or a file where the folder should be: nothing to read (a flush will
        // say what stands in its way).
        if (errno == ENOENT || errno == ENOTDIR) return r;
        r.kind = ReadResult::Failed;
        r.what = errorText(errno);
        return r;
    }
    // Looked at before opening: opening a FIFO or a device can block or have effects.
    if (!S_ISREG(st.st_mode)) {
        struct stat self {};
        bool link = ::lstat(file.c_str(), &self) == 0 && S_ISLNK(self.st_mode);
        r.kind = ReadResult::Special;
        r.what = std::string(link ? "a link to " : "") + kindOf(st.st_mode);
        return r;
    }
    int fd = retrying([&] { return ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC); });
    if (fd < 0) {
        r.kind = errno == ENOENT ? ReadResult::Missing : ReadResult::Failed;
        r.what = errorText(errno);
        return r;
    }
    // Swapped for something else between the look and the open: look again.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        r.kind = ReadResult::Special;
        r.what = kindOf(st.st_mode);
        ::close(fd);
        return r;
    }
    if (static_cast<unsigned long long>(st.st_size) > limit) {
        r.kind = ReadResult::TooLarge;
        ::close(fd);
        return r;
    }
    // One byte past the limit tells a file that grew since the look.
    std::string text(limit + 1, '\0');
    size_t got = 0;
    while (got < text.size()) {
        ssize_t n = retrying([&] { return ::read(fd, text.data() + got, text.size() - got); });
        if (n < 0) {
            r.kind = ReadResult::Failed;
            r.what = errorText(errno);
            ::close(fd);
            return r;
        }
        if (n == 0) break;
        got += static_cast<size_t>(n);
    }
    ::close(fd);
    if (got > limit) {
        r.kind = ReadResult::TooLarge;
        return r;
    }
    text.resize(got);
    r.kind = ReadResult::Read;
    r.text = std::move(text);
    return r;
}

bool replaceable(const fs::path& file, std::string& why) {
    struct stat st {};
    // Nothing there that could be looked at: the write itself reports what stands in its way.
    if (::lstat(file.c_str(), &st) != 0) return true;
    if (S_ISREG(st.st_mode)) return true;
    if (S_ISLNK(st.st_mode)) {
        if (::stat(file.c_str(), &st) != 0) return true; // a link to nothing, or a loop
        if (S_ISREG(st.st_mode)) return true;
        why = std::string("a link to ") + kindOf(st.st_mode);
        return false;
    }
    why = kindOf(st.st_mode);
    return false;
}

std::optional<std::string> keepAside(const fs::path& file, int keep, std::string& error) {
    std::vector<long long> used = asideNumbers(file, false);
    long long next = used.empty() ? 1 : used.back() + 1;
    // Names in use are skipped; a few tries are plenty, as only this code makes them.
    for (int attempt = 0; attempt < 16; ++attempt, ++next) {
        std::string name = file.filename().string() + kAsideInfix + std::to_string(next);
        fs::path aside = folderOf(file) / name;
        if (renameNoReplace(file.c_str(), aside.c_str()) == 0) {
            std::vector<long long> copies = asideNumbers(file, true);
            for (size_t i = 0; i + keep < copies.size(); ++i) {
                fs::path old = folderOf(file) /
                               (file.filename().string() + kAsideInfix + std::to_string(copies[i]));
                ::unlink(old.c_str());
            }
            return name;
        }
        if (errno != EEXIST) {
            error = errorText(errno);
            return std::nullopt;
        }
    }
    error = "no free name";
    return std::nullopt;
}

bool replaceAtomically(const fs::path& file, const std::string& text, std::string& error) {
    static std::atomic<unsigned> counter{0};
    const auto stamp = static_cast<unsigned long long>(
        std::chrono::steady_clock::now().time_since_epoch().count());
    fs::path tmp;
    int fd = -1;
    // O_EXCL with O_CREAT never follows a link and never opens a file that is already there;
    // a name in use (left behind, or planted) is simply passed over.
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        char suffix[64];
        std::snprintf(suffix, sizeof suffix, "%ld-%llx-%u", static_cast<long>(::getpid()),
                      stamp & 0xffffffffffULL, counter++);
        tmp = folderOf(file) / (file.filename().string() + kTemporaryInfix + suffix);
        fd = retrying([&] {
            return ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        });
        if (fd < 0 && errno != EEXIST) {
            error = "cannot create " + tmp.string() + ": " + errorText(errno);
            return false;
        }
    }
    if (fd < 0) {
        error = "no free temporary name beside " + file.string();
        return false;
    }
    bool ok = writeAll(fd, text) && retrying([&] { return ::fsync(fd); }) == 0;
    int err = errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        err = errno;
    }
    if (ok && ::rename(tmp.c_str(), file.c_str()) != 0) {
        ok = false;
        err = errno;
    }
    if (!ok) {
        ::unlink(tmp.c_str());
        error = "cannot write " + file.string() + ": " + errorText(err);
        return false;
    }
    int dirFd = retrying(
        [&] { return ::open(folderOf(file).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); });
    // Some file systems cannot sync a folder (EINVAL); there the rename is as safe as it gets.
    bool synced = dirFd >= 0 && (retrying([&] { return ::fsync(dirFd); }) == 0 || errno == EINVAL);
    err = errno;
    if (dirFd >= 0) ::close(dirFd);
    if (!synced) {
        error = "wrote " + file.string() + " but could not sync its folder: " + errorText(err);
        return false;
    }
    return true;
}

void removeStaleTemporaries(const fs::path& file) {
    const std::string prefix = file.filename().string() + kTemporaryInfix;
    const auto cutoff = fs::file_time_type::clock::now() - std::chrono::minutes(1);
    std::error_code ec;
    for (fs::directory_iterator it(folderOf(file), ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        if (name.compare(0, prefix.size(), prefix) != 0) continue;
        std::error_code e;
        if (it->symlink_status(e).type() != fs::file_type::regular) continue;
        auto written = fs::last_write_time(it->path(), e);
        if (!e && written < cutoff) fs::remove(it->path(), e);
    }
}

} // namespace tw::settings_file
