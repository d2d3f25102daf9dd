// The persistent key/value store of booleans and integers, file-backed or in memory.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <variant>

namespace tw {

class SettingsStore {
public:
    virtual ~SettingsStore() = default;
    // An absent key reads as false / 0; so does one holding a value of the other type, except
    // that an integer 0 or 1 reads as the boolean it plainly means.
    bool getBool(const std::string& key) const;
    int32_t getInt(const std::string& key) const;
    void setBool(const std::string& key, bool value);
    void setInt(const std::string& key, int32_t value);
    bool has(const std::string& key) const { return values_.count(key) != 0; }
    // Writes pending changes to permanent storage. Returns false when writing failed.
    virtual bool flush() { return true; }

    using Value = std::variant<bool, int32_t>;
    const std::map<std::string, Value>& values() const { return values_; }

    // Names the keys the game itself stores. A store that must make room drops only others.
    using KeyFilter = std::function<bool(const std::string& key)>;
    void setOwnKeys(KeyFilter isOwn) { isOwnKey_ = std::move(isOwn); }

protected:
    bool isOwnKey(const std::string& key) const { return isOwnKey_ && isOwnKey_(key); }
    // Told of every key the game sets.
    virtual void onSet(const std::string& /*key*/) {}
    std::map<std::string, Value> values_;

private:
    KeyFilter isOwnKey_;
};

// Tests: the same interface, nothing on disk.
class MemorySettings : public SettingsStore {
public:
    int flushCount() const { return flushes_; }
    bool flush() override {
        ++flushes_;
        return true;
    }

private:
    int flushes_ = 0;
};

// One JSON object in DIR/settings.json. A flush writes a fresh temporary file, syncs it and
// renames it over the old one, so a crash never leaves half a file.
//
// Loading reads only a regular file of at most 1 MiB. A damaged file is kept as a copy under a
// name of its own (settings.json.bad.N, the newest five) and every member that can still be read
// is recovered; the damaged file stays in place until the first flush replaces it with what was
// recovered, so the player's values are never only in memory. A folder with no settings.json
// but kept copies recovers from the newest copy. A value the store cannot use is kept, exactly as
// written, until the game sets that key; so is every key the game does not set in this run.
// Whatever cannot be copied or read (a folder, a device, a FIFO, a file the game may not read)
// is never replaced: the run then starts from defaults and its flushes fail.
class FileSettings : public SettingsStore {
public:
    static constexpr size_t kLargestFile = 1 << 20;
    static constexpr int kDamagedCopiesKept = 5;

    explicit FileSettings(std::filesystem::path dir);
    bool flush() override;
    const std::filesystem::path& path() const { return path_; }

    // Runs after every successful flush, once the file is in place (a browser build hands the
    // folder to its persistent storage here).
    std::function<void()> afterFlush;
    // Runs once in the life of the store, at the first flush that fails, with the data folder
    // and why, so that a host can tell the player that progress is not being kept (every
    // failure is also logged).
    std::function<void(const std::filesystem::path& folder, const std::string& reason)>
        onSaveFailed;

protected:
    // Logs nothing; hands the first failure of the run to onSaveFailed.
    void saveFailed(const std::string& reason);

private:
    void load();
    void recoverFromCopy();
    // Holds what was read: the values the store can use, and every member's text as written.
    void take(std::map<std::string, std::string> members);
    std::string fileText();
    void onSet(const std::string& key) override { kept_.erase(key); }
    std::filesystem::path dir_, path_;
    // Key → the value's text in the file, for keys the game has not set in this run.
    std::map<std::string, std::string> kept_;
    // Why settings.json must be left as it is; empty when a flush may replace it.
    std::string leaveAlone_;
    bool failureReported_ = false;
};

// One game per data folder: an advisory lock on DIR/settings.lock, held while this object lives.
// The system lets go of it when the process ends, however it ends, so a lock that a crashed game
// left behind never blocks the next start (the file itself may stay).
class FolderLock {
public:
    enum class State {
        Held,        // this process holds the folder
        InUse,       // another process holds it
        Unavailable, // no lock could be taken here (a read-only folder, no locks on this disk)
    };
    explicit FolderLock(const std::filesystem::path& dir);
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    State state() const { return state_; }
    // In use: who holds the folder ("process 1234", or "another game"); unavailable: why.
    const std::string& detail() const { return detail_; }

private:
    int fd_ = -1;
    State state_ = State::Unavailable;
    std::string detail_;
};

// $XDG_DATA_HOME/tintwell, or ~/.local/share/tintwell.
std::filesystem::path defaultDataDir();

} // namespace tw
