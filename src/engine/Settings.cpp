/*
 * Holds typed settings in memory and, for FileSettings, carries them to and from one JSON file
 * without losing members it cannot interpret. Loading puts usable values in values_ and the raw
 * text of each member in kept_. Setting a key removes its raw text, so fileText() writes the new
 * value for it and the old text for the rest. flush() then replaces the file, unless loading
 * recorded a reason in leaveAlone_ or the path cannot be replaced.
 */
#include "engine/Settings.h"

#include "engine/Log.h"
#include "engine/SettingsFile.h"
#include "engine/SettingsText.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <vector>

namespace tw {

bool SettingsStore::getBool(const std::string& key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return false;
    if (const bool* b = std::get_if<bool>(&it->second)) return *b;
    // Value has just two alternatives, so this get cannot throw. 1 reads as true; 0, 2 and -1 read
    // as false.
    return std::get<int32_t>(it->second) == 1;
}

int32_t SettingsStore::getInt(const std::string& key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return 0;
    // No conversion in this direction: a stored true reads as 0, not 1.
    const int32_t* i = std::get_if<int32_t>(&it->second);
    return i ? *i : 0;
}

void SettingsStore::setBool(const std::string& key, bool value) {
    values_[key] = value;
    // FileSettings drops the key's kept text here; otherwise fileText() would go on writing the
    // old text instead of the new value.
    onSet(key);
}
void SettingsStore::setInt(const std::string& key, int32_t value) {
    values_[key] = value;
    onSet(key);
}

FileSettings::FileSettings(std::filesystem::path dir)
    : dir_(std::move(dir)), path_(dir_ / "settings.json") {
    // Runs before a host can set onSaveFailed, so trouble found here is only logged; the host
    // hears of it at the first flush that fails.
    load();
}

void FileSettings::load() {
    namespace file = settings_file;
    file::removeStaleTemporaries(path_);
    file::ReadResult r = file::readBounded(path_, kLargestFile);
    const char* at = path_.c_str();
    switch (r.kind) {
    case file::ReadResult::Missing:
        recoverFromCopy();
        return;
    case file::ReadResult::Special:
        // Replacing it could destroy what someone put there on purpose; flush() refuses.
        tw::log("settings: %s is %s, not a regular file: not read and left as it is; the game "
                "starts from defaults and does not save",
                at, r.what.c_str());
        return;
    case file::ReadResult::Failed:
        // Nothing clears this reason, so flushes fail for the rest of the run even if the file
        // becomes readable later.
        leaveAlone_ = "it could not be read (" + r.what + ")";
        tw::log("settings: %s could not be read (%s): left as it is; the game starts from "
                "defaults and does not save",
                at, r.what.c_str());
        return;
    case file::ReadResult::TooLarge:
    case file::ReadResult::Read:
        break;
    }

    // Stays empty for a file that is too large, so the game then starts from defaults.
    settings_text::Members members;
    std::string problem;
    if (r.kind == file::ReadResult::TooLarge) {
        problem = "is larger than " + std::to_string(kLargestFile / 1024) + " KiB and was not read";
    } else {
        members = settings_text::salvageObject(r.text);
        if (members.damaged)
            problem = "is damaged; " + std::to_string(members.values.size()) + " keys recovered, " +
                      std::to_string(members.lost) + " unreadable parts lost";
    }
    if (!problem.empty()) {
        std::string error;
        const std::string* text = r.kind == file::ReadResult::Read ? &r.text : nullptr;
        if (auto copy = file::keepCopy(path_, text, kDamagedCopiesKept, error)) {
            tw::log("settings: %s %s; the file is kept as %s%s", at, problem.c_str(),
                    copy->name.c_str(), copy->already ? " (kept there before)" : "");
        } else {
            // Without a copy, a flush would destroy the only full record of the damaged file. What
            // was recovered is still used for this run.
            leaveAlone_ = "the damaged file could not be kept aside (" + error + ")";
            tw::log("settings: %s %s; it could not be kept aside (%s), so it is left as it is and "
                    "the game does not save",
                    at, problem.c_str(), error.c_str());
        }
    }
    take(std::move(members.values));
}

// No settings.json: a start whose first save never happened (the disk was full, the game was
// stopped) or a file removed by hand. The newest kept copy holds the latest values there are.
void FileSettings::recoverFromCopy() {
    namespace file = settings_file;
    std::optional<std::filesystem::path> copy = file::newestCopy(path_);
    // No file and no copy is an ordinary first start, so nothing is logged.
    if (!copy) return;
    file::ReadResult r = file::readBounded(*copy, kLargestFile);
    // leaveAlone_ stays empty on this path: there is no settings.json to protect, so a later flush
    // may create one.
    if (r.kind != file::ReadResult::Read) {
        tw::log("settings: %s is missing and its newest kept copy %s cannot be read%s%s; the game "
                "starts from defaults",
                path_.c_str(), copy->filename().c_str(), r.what.empty() ? "" : ": ",
                r.what.c_str());
        return;
    }
    settings_text::Members members = settings_text::salvageObject(r.text);
    tw::log("settings: %s is missing; %zu keys recovered from its newest kept copy %s (%d "
            "unreadable parts lost)",
            path_.c_str(), members.values.size(), copy->filename().c_str(), members.lost);
    take(std::move(members.values));
}

// A member that plainValue() cannot turn into a value stays out of values_, so has() is false for
// it, but its text still enters kept_ and is written back.
void FileSettings::take(std::map<std::string, std::string> members) {
    for (auto& [key, text] : members)
        if (auto value = settings_text::plainValue(text)) values_[key] = *value;
    kept_ = std::move(members);
}

std::string FileSettings::fileText() {
    // Kept text wins over values_. If the file held a = 1 and b = "x" and the game sets a to 2,
    // kept_ has only b, so b is copied as written and a is added as 2.
    std::map<std::string, std::string> members = kept_;
    for (auto& [key, value] : values_)
        if (!kept_.count(key)) members[key] = settings_text::valueText(value);
    std::string text = settings_text::objectText(members);
    if (text.size() <= kLargestFile) return text;
    // Never a file too large to be read back. Only a file stuffed by hand gets here: all on one
    // line it is no larger than what was read, plus the game's own keys.
    text = settings_text::objectText(members, true);
    if (text.size() <= kLargestFile) return text;
    // Still too large: kept keys that the game does not store go, largest first. The game's own
    // go only when their value means nothing to it (the game could not read them anyway), and
    // never one the game has set or could read.
    struct Candidate {
        bool own;
        size_t bytes;
        std::string key;
    };
    std::vector<Candidate> candidates;
    for (auto& [key, value] : kept_) {
        bool own = isOwnKey(key);
        if (own && values_.count(key)) continue;
        // Estimates what dropping the entry frees: a quoted key of 7 bytes with 100 bytes of value
        // counts as 109.
        candidates.push_back({own, settings_text::keyText(key).size() + value.size() + 2, key});
    }
    // Keys that are not the game's own come first, then by size: a foreign key of 10 bytes goes
    // before an own key of 500.
    std::sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
        return a.own != b.own ? !a.own : a.bytes > b.bytes;
    });
    size_t size = text.size();
    std::vector<std::string> dropped;
    for (const Candidate& c : candidates) {
        if (size <= kLargestFile) break;
        // The min keeps the unsigned size from wrapping below zero, as the byte counts are
        // estimates.
        size -= std::min(size, c.bytes);
        // The key must leave all three maps: members for this write, kept_ so that the next flush
        // does not bring it back, and values_ because the merge above would write it again once
        // kept_ lacks it.
        members.erase(c.key);
        kept_.erase(c.key);
        values_.erase(c.key);
        dropped.push_back(c.key);
    }
    // The names, as they are quoted in the file; a long list is cut short in the log.
    constexpr size_t kNamed = 20;
    std::string names;
    for (size_t i = 0; i < dropped.size() && i < kNamed; ++i)
        names += (i ? ", " : "") + settings_text::keyText(dropped[i]);
    // With 25 keys dropped, the first 20 are named, followed by "and 5 more".
    if (dropped.size() > kNamed)
        names += " and " + std::to_string(dropped.size() - kNamed) + " more";
    tw::log("settings: %zu keys are dropped to keep %s under %zu KiB, largest first: %s",
            dropped.size(), path_.c_str(), kLargestFile / 1024, names.c_str());
    // Built again because text still contains the dropped keys.
    return settings_text::objectText(members, true);
}

void FileSettings::saveFailed(const std::string& reason) {
    if (failureReported_) return;
    // Set before the callback runs, so a flush that fails inside the callback does not call it
    // again.
    failureReported_ = true;
    if (onSaveFailed) onSaveFailed(dir_, reason);
}

bool FileSettings::flush() {
    namespace file = settings_file;
    std::string why;
    // The path is checked at each flush, as what is there may have changed since loading. A reason
    // recorded by load() skips the check and is reported instead.
    if (leaveAlone_.empty() && !file::replaceable(path_, why)) why = "it is " + why;
    if (!leaveAlone_.empty()) why = leaveAlone_;
    if (!why.empty()) {
        tw::log("settings: not saved: %s is left as it is, as %s", path_.c_str(), why.c_str());
        saveFailed(path_.filename().string() + " is left as it is, as " + why);
        return false;
    }
    std::error_code ec;
    // The error code is not looked at: if the folder could not be made, the write below fails and
    // gives the reason.
    std::filesystem::create_directories(dir_, ec);
    std::string error, reason;
    // error goes to the log, while the separate reason is worded into the message for the host.
    if (!file::replaceAtomically(path_, fileText(), error, &reason)) {
        tw::log("settings: not saved: %s", error.c_str());
        saveFailed(path_.filename().string() + " cannot be written: " + reason);
        return false;
    }
    if (afterFlush) afterFlush();
    return true;
}

std::filesystem::path defaultDataDir() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // An empty variable counts as unset, for HOME too. With neither set, the path is relative to
    // the working directory: ./.local/share/tintwell.
    if (xdg && *xdg) return std::filesystem::path(xdg) / "tintwell";
    const char* home = std::getenv("HOME");
    return std::filesystem::path(home && *home ? home : ".") / ".local" / "share" / "tintwell";
}

} // namespace tw
