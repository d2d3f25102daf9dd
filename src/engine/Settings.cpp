#include "engine/Settings.h"

#include "engine/Log.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>
#include <unistd.h>

namespace tw {

bool SettingsStore::getBool(const std::string& key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return false;
    const bool* b = std::get_if<bool>(&it->second);
    return b ? *b : false;
}

int32_t SettingsStore::getInt(const std::string& key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return 0;
    const int32_t* i = std::get_if<int32_t>(&it->second);
    return i ? *i : 0;
}

void SettingsStore::setBool(const std::string& key, bool value) {
    values_[key] = value;
}
void SettingsStore::setInt(const std::string& key, int32_t value) {
    values_[key] = value;
}

FileSettings::FileSettings(std::filesystem::path dir)
    : dir_(std::move(dir)), path_(dir_ / "settings.json") {
    load();
}

void FileSettings::load() {
    std::error_code ec;
    if (!std::filesystem::exists(path_, ec)) return;
    std::ifstream in(path_, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    nlohmann::json doc = nlohmann::json::parse(text.str(), nullptr, /*allow_exceptions=*/false);
    if (!doc.is_object()) {
        // Keep the damaged file for inspection; the game goes on from defaults.
        std::filesystem::rename(path_, dir_ / "settings.json.bad", ec);
        tw::log("settings: unreadable %s kept aside as settings.json.bad", path_.c_str());
        return;
    }
    for (auto& [key, value] : doc.items()) {
        if (value.is_boolean()) {
            values_[key] = value.get<bool>();
        } else if (value.is_number_unsigned()) {
            // Out-of-range integers read as absent rather than wrapping; unsigned ones beyond
            // the signed 64-bit range would wrap to negatives if read as signed.
            auto wide = value.get<uint64_t>();
            if (wide <= static_cast<uint64_t>(std::numeric_limits<int32_t>::max()))
                values_[key] = static_cast<int32_t>(wide);
        } else if (value.is_number_integer()) {
            auto wide = value.get<int64_t>();
            if (wide >= std::numeric_limits<int32_t>::min() &&
                wide <= std::numeric_limits<int32_t>::max())
                values_[key] = static_cast<int32_t>(wide);
        }
        // Anything else (strings, floats, objects) reads as absent.
    }
}

bool FileSettings::flush() {
    std::error_code ec;
    std::filesystem::create_directories(dir_, ec);
    nlohmann::json doc = nlohmann::json::object();
    for (auto& [key, value] : values_) {
        if (auto b = std::get_if<bool>(&value))
            doc[key] = *b;
        else
            doc[key] = std::get<int32_t>(value);
    }
    std::string text = doc.dump(2) + "\n";
    std::filesystem::path tmp = dir_ / "settings.json.tmp";
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        tw::log("settings: cannot write %s", tmp.c_str());
        return false;
    }
    const char* p = text.data();
    size_t left = text.size();
    bool ok = true;
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n <= 0) {
            ok = false;
            break;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    ok = ok && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    if (ok) ok = std::rename(tmp.c_str(), path_.c_str()) == 0;
    if (!ok) {
        std::filesystem::remove(tmp, ec);
        tw::log("settings: writing %s failed", path_.c_str());
    }
    return ok;
}

std::filesystem::path defaultDataDir() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && *xdg) return std::filesystem::path(xdg) / "tintwell";
    const char* home = std::getenv("HOME");
    return std::filesystem::path(home && *home ? home : ".") / ".local" / "share" / "tintwell";
}

} // namespace tw
