#include "engine/SettingsFile.h"

#include "engine/Settings.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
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

// A FILE.bad.N entry beside `file`. N is compared as a number of any length, so that no count
// of digits stops the numbering or the pruning.
struct Aside {
    std::string number; // N without leading zeros ("0" for zero)
    std::string name;
    bool copy = false; // a regular file or a link (what pruning may remove)
    // Whether the next number still fits in a file name. One that does not (only a hand could
    // have made it) counts as older than every other, so that the numbering goes on below it and
    // pruning removes it first.
    bool followable = true;
};

bool numberLess(const std::string& a, const std::string& b) {
    return a.size() != b.size() ? a.size() < b.size() : a < b;
}

std::string plusOne(std::string n) {
    for (size_t i = n.size(); i-- > 0;) {
        if (n[i] != '9') {
            ++n[i];
            return n;
        }
        n[i] = '0';
    }
    return "1" + n;
}

// The longest file name the folder takes.
size_t longestName(const fs::path& folder) {
    long most = ::pathconf(folder.c_str(), _PC_NAME_MAX);
    return most > 0 ? static_cast<size_t>(most) : 255;
}

// Every FILE.bad.N beside `file`, oldest first (those that cannot be followed before the rest).
std::vector<Aside> asides(const fs::path& file) {
    std::vector<Aside> found;
    const std::string prefix = file.filename().string() + kAsideInfix;
    const size_t most = longestName(folderOf(file));
    std::error_code ec;
    for (fs::directory_iterator it(folderOf(file), ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) continue;
        std::string digits = name.substr(prefix.size());
        auto digit = [](char c) { return c >= '0' && c <= '9'; };
        if (!std::all_of(digits.begin(), digits.end(), digit)) continue;
        digits.erase(0, std::min(digits.find_first_not_of('0'), digits.size() - 1));
        std::error_code e;
        auto type = it->symlink_status(e).type();
        bool copy = type == fs::file_type::regular || type == fs::file_type::symlink;
        bool followable = prefix.size() + digits.size() < most;
        found.push_back({std::move(digits), std::move(name), copy, followable});
    }
    std::sort(found.begin(), found.end(), [](const Aside& a, const Aside& b) {
        if (a.followable != b.followable) return !a.followable;
        return numberLess(a.number, b.number) || (a.number == b.number && a.name < b.name);
    });
    return found;
}

// The number after every one in `used` (as asides() lists them) that can be followed.
std::string nextNumber(const std::vector<Aside>& used) {
    return !used.empty() && used.back().followable ? plusOne(used.back().number) : "1";
}

// The newest copy in `all` (as asides() lists them), if any.
const Aside* newestOf(const std::vector<Aside>& all) {
    for (auto it = all.rbegin(); it != all.rend(); ++it)
        if (it->copy) return &*it;
    return nullptr;
}

void prune(const fs::path& file, int keep) {
    std::vector<Aside> all = asides(file);
    std::vector<const Aside*> copies;
    for (const Aside& a : all)
        if (a.copy) copies.push_back(&a);
    for (size_t i = 0; i + static_cast<size_t>(keep) < copies.size(); ++i)
        ::unlink((folderOf(file) / copies[i]->name).c_str());
}

bool syncFolder(const fs::path& folder, int& err) {
    int dirFd =
        retrying([&] { return ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); });
    // Some file systems cannot sync a folder (EINVAL); there the rename is as safe as it gets.
    bool synced = dirFd >= 0 && (retrying([&] { return ::fsync(dirFd); }) == 0 || errno == EINVAL);
    err = errno;
    if (dirFd >= 0) ::close(dirFd);
    return synced;
}

bool sameFile(const fs::path& a, const fs::path& b) {
    struct stat sa {
    }, sb{};
    return ::lstat(a.c_str(), &sa) == 0 && ::lstat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

// Writes `text` to a file created exclusively beside `file` (a fresh name, never through a link)
// and syncs it. Returns its path, or nothing with `error` (and `why`, as replaceAtomically) set;
// no file is left then.
std::optional<fs::path> writeTemporary(const fs::path& file, const std::string& text,
                                       std::string& error, std::string* why = nullptr) {
    auto fail = [&](std::string message, std::string reason) {
        error = std::move(message);
        if (why) *why = std::move(reason);
        return std::nullopt;
    };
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
        if (fd < 0 && errno != EEXIST)
            return fail("cannot create " + tmp.string() + ": " + errorText(errno),
                        errorText(errno));
    }
    if (fd < 0) return fail("no free temporary name beside " + file.string(), "no free file name");
    bool ok = writeAll(fd, text) && retrying([&] { return ::fsync(fd); }) == 0;
    int err = errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        err = errno;
    }
    if (!ok) {
        ::unlink(tmp.c_str());
        return fail("cannot write " + tmp.string() + ": " + errorText(err), errorText(err));
    }
    return tmp;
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

std::optional<fs::path> newestCopy(const fs::path& file) {
    std::vector<Aside> all = asides(file);
    if (const Aside* newest = newestOf(all)) return folderOf(file) / newest->name;
    return std::nullopt;
}

std::optional<KeptCopy> keepCopy(const fs::path& file, const std::string* text, int keep,
                                 std::string& error) {
    const std::vector<Aside> used = asides(file);
    if (const Aside* newest = newestOf(used)) {
        const fs::path path = folderOf(file) / newest->name;
        bool same = sameFile(path, file);
        if (!same && text) {
            ReadResult old = readBounded(path, text->size());
            same = old.kind == ReadResult::Read && old.text == *text;
        }
        if (same) return KeptCopy{newest->name, true};
    }
    struct stat st {};
    std::optional<fs::path> written; // the bytes written anew, once a link could not be made
    bool linkable = ::lstat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode);
    std::string number = nextNumber(used), name;
    // Names in use are skipped; a few tries are plenty, as only this code makes them.
    int attempt = 0;
    for (; attempt < 16; ++attempt, number = plusOne(number)) {
        name = file.filename().string() + kAsideInfix + number;
        fs::path aside = folderOf(file) / name;
        int r = -1;
        if (linkable) {
            r = ::link(file.c_str(), aside.c_str());
            if (r != 0 && errno != EEXIST) linkable = false; // no hard links here: copy instead
        }
        if (!linkable && text) {
            if (!written && !(written = writeTemporary(file, *text, error))) return std::nullopt;
            r = renameNoReplace(written->c_str(), aside.c_str());
        } else if (!linkable) {
            r = renameNoReplace(file.c_str(), aside.c_str());
        }
        if (r == 0) break;
        if (errno != EEXIST) {
            error = errorText(errno);
            if (written) ::unlink(written->c_str());
            return std::nullopt;
        }
    }
    if (attempt == 16) {
        if (written) ::unlink(written->c_str());
        error = "every name tried was taken";
        return std::nullopt;
    }
    // At worst the copy's name does not outlive a power cut; the file itself is still in place.
    int err = 0;
    syncFolder(folderOf(file), err);
    prune(file, keep);
    return KeptCopy{name, false};
}

bool replaceAtomically(const fs::path& file, const std::string& text, std::string& error,
                       std::string* why) {
    std::optional<fs::path> tmp = writeTemporary(file, text, error, why);
    if (!tmp) return false;
    if (::rename(tmp->c_str(), file.c_str()) != 0) {
        int err = errno;
        ::unlink(tmp->c_str());
        error = "cannot write " + file.string() + ": " + errorText(err);
        if (why) *why = errorText(err);
        return false;
    }
    int err = 0;
    if (!syncFolder(folderOf(file), err)) {
        error = "wrote " + file.string() + " but could not sync its folder: " + errorText(err);
        if (why) *why = "the folder could not be synced (" + errorText(err) + ")";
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

namespace tw {

FolderLock::FolderLock(const std::filesystem::path& dir) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::create_directories(dir, ec);
    const fs::path file = dir / "settings.lock";
    // Close-on-exec: a program the game starts (a browser opening a link) must not keep holding
    // the folder after the game has ended.
    const int flags = O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK;
    fd_ = settings_file::retrying(
        [&] { return ::open(file.c_str(), O_RDWR | O_CREAT | flags, 0644); });
    bool writable = fd_ >= 0;
    // A folder the game may not write in can still be locked through a lock file already there.
    if (fd_ < 0)
        fd_ = settings_file::retrying([&] { return ::open(file.c_str(), O_RDONLY | flags); });
    if (fd_ < 0) {
        detail_ = "cannot open " + file.string() + ": " + std::strerror(errno);
        return;
    }
    struct stat st {};
    if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
        detail_ = file.string() + " is not a regular file";
        ::close(fd_);
        fd_ = -1;
        return;
    }
    if (settings_file::retrying([&] { return ::flock(fd_, LOCK_EX | LOCK_NB); }) != 0) {
        int err = errno;
        if (err == EWOULDBLOCK) {
            state_ = State::InUse;
            // The holder wrote its process number there; a lock file is a few bytes.
            char buf[32] = {};
            ssize_t n = ::pread(fd_, buf, sizeof buf - 1, 0);
            long pid = n > 0 ? std::strtol(buf, nullptr, 10) : 0;
            detail_ = pid > 0 ? "process " + std::to_string(pid) : "another game";
        } else {
            detail_ = std::string("cannot lock ") + file.string() + ": " + std::strerror(err);
        }
        ::close(fd_);
        fd_ = -1;
        return;
    }
    state_ = State::Held;
    if (writable) {
        std::string pid = std::to_string(static_cast<long>(::getpid())) + "\n";
        if (::ftruncate(fd_, 0) == 0) {
            [[maybe_unused]] ssize_t n = ::pwrite(fd_, pid.data(), pid.size(), 0);
        }
    }
}

FolderLock::~FolderLock() {
    if (fd_ >= 0) ::close(fd_); // closing lets go of the lock
}

} // namespace tw
