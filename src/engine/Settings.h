// The persistent key/value store of booleans and integers, file-backed or in memory.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <variant>

namespace tw {

class SettingsStore {
public:
    virtual ~SettingsStore() = default;
    // An absent key, or one holding a value of the other type, reads as false / 0.
    bool getBool(const std::string& key) const;
    int32_t getInt(const std::string& key) const;
    void setBool(const std::string& key, bool value);
    void setInt(const std::string& key, int32_t value);
    bool has(const std::string& key) const { return values_.count(key) != 0; }
    // Writes pending changes to permanent storage. Returns false when writing failed.
    virtual bool flush() { return true; }

    using Value = std::variant<bool, int32_t>;
    const std::map<std::string, Value>& values() const { return values_; }

protected:
    std::map<std::string, Value> values_;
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

// One JSON object in DIR/settings.json. A flush writes a temporary file, syncs it and renames it
// over the old one, so a crash never leaves half a file. An unreadable file is kept aside as
// settings.json.bad and the store starts empty.
class FileSettings : public SettingsStore {
public:
    explicit FileSettings(std::filesystem::path dir);
    bool flush() override;
    const std::filesystem::path& path() const { return path_; }

private:
    void load();
    std::filesystem::path dir_, path_;
};

// $XDG_DATA_HOME/tintwell, or ~/.local/share/tintwell.
std::filesystem::path defaultDataDir();

} // namespace tw
