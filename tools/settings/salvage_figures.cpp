// tintwell-salvage-figures [--list] [FILE]: damages a player's settings file (the one beside this
// source by default) in every way one character can be damaged, starts the store on each damaged
// copy as the game does (the store's load, then the first-run defaults), and counts what the player
// lost that the damage did not touch.
//
// Damages: at every byte, deleting it, or putting one of the characters below in its place or
// before it (and each of them after the last byte). A member is touched when a byte of it (from
// its key's opening quote to its value's last byte) is deleted or replaced, or when a character
// is put inside it, right after its value or in place of the byte after its value (where it
// joins a bare value such as a number). --list prints each damage that loses a member it did not
// touch.
#include "app/FirstRun.h"
#include "app/StoredKeys.h"
#include "engine/Log.h"
#include "engine/Settings.h"
#include "engine/SettingsText.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

const std::string kCharacters = std::string("x{}[]\",:") + '\0';

struct Member {
    std::string key;
    tw::SettingsStore::Value value;
    size_t start, end; // [start, end): from the key's opening quote to past the value
};

// The members of a sound file written one a line, as the game writes it.
std::vector<Member> membersOf(const std::string& text) {
    std::vector<Member> out;
    for (size_t line = 0; line < text.size();) {
        size_t eol = text.find('\n', line);
        if (eol == std::string::npos) eol = text.size();
        size_t quote = text.find('"', line);
        if (quote < eol) {
            size_t colon = text.find("\": ", quote + 1);
            size_t end = eol;
            if (end > line && text[end - 1] == ',') --end;
            std::string key = text.substr(quote + 1, colon - quote - 1);
            auto value = tw::settings_text::plainValue(text.substr(colon + 3, end - colon - 3));
            if (value) out.push_back({key, *value, quote, end});
        }
        line = eol + 1;
    }
    return out;
}

struct Damage {
    enum Kind { Insert, Delete, Replace };
    std::string text;
    size_t at;
    Kind kind;
};

std::vector<Damage> damagesOf(const std::string& text) {
    std::vector<Damage> out;
    for (size_t p = 0; p <= text.size(); ++p) {
        for (char c : kCharacters)
            out.push_back({text.substr(0, p) + c + text.substr(p), p, Damage::Insert});
        if (p == text.size()) break;
        out.push_back({text.substr(0, p) + text.substr(p + 1), p, Damage::Delete});
        for (char c : kCharacters)
            if (c != text[p])
                out.push_back({text.substr(0, p) + c + text.substr(p + 1), p, Damage::Replace});
    }
    return out;
}

bool touches(const Damage& d, const Member& m) {
    switch (d.kind) {
    case Damage::Insert:
        return d.at > m.start && d.at <= m.end;
    case Damage::Replace:
        return d.at >= m.start && d.at <= m.end;
    case Damage::Delete:
        break;
    }
    return d.at >= m.start && d.at < m.end;
}

// What the game holds after starting on `text`: the store's load, then the defaults.
std::map<std::string, tw::SettingsStore::Value> startOn(const fs::path& dir,
                                                        const std::string& text) {
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ofstream(dir / "settings.json", std::ios::binary) << text;
    tw::FileSettings store(dir);
    store.setOwnKeys(keys::isStoredKey);
    writeFirstRunDefaults(store);
    return store.values();
}

} // namespace

int main(int argc, char** argv) {
    const bool list = argc > 1 && std::string(argv[1]) == "--list";
    const int fileArg = list ? 2 : 1;
    const fs::path file =
        argc > fileArg ? fs::path(argv[fileArg]) : fs::path(TINTWELL_PLAYER_SETTINGS);
    std::ifstream in(file, std::ios::binary);
    const std::string original{std::istreambuf_iterator<char>(in), {}};
    const std::vector<Member> members = membersOf(original);
    if (!in || members.empty()) {
        std::fprintf(stderr, "tintwell-salvage-figures: no members read from %s\n", file.c_str());
        return 2;
    }
    tw::setLogSink([](const std::string&) {});
    const fs::path dir = fs::temp_directory_path() /
                         ("tintwell-salvage-" + std::to_string(static_cast<long>(::getpid())));
    const tw::SettingsStore::Value coins = [&] {
        for (const Member& m : members)
            if (m.key == keys::gCoin) return m.value;
        return tw::SettingsStore::Value{0};
    }();

    int damages = 0, losing = 0, membersLost = 0, mostLost = 0;
    int coinsReset = 0, coinsResetUntouched = 0;
    for (const Damage& d : damagesOf(original)) {
        ++damages;
        auto held = startOn(dir, d.text);
        int lost = 0;
        bool coinsTouched = false;
        for (const Member& m : members) {
            if (touches(d, m)) {
                coinsTouched = coinsTouched || m.key == keys::gCoin;
                continue;
            }
            auto it = held.find(m.key);
            if (it == held.end() || it->second != m.value) {
                ++lost;
                if (list)
                    std::printf(
                        "byte %zu %s %s: lost %s\n", d.at,
                        d.kind == Damage::Insert    ? "before, put in"
                        : d.kind == Damage::Replace ? "replaced by"
                                                    : "deleted",
                        d.kind == Damage::Delete
                            ? ""
                            : tw::settings_text::keyText(std::string(1, d.text[d.at])).c_str(),
                        m.key.c_str());
            }
        }
        auto it = held.find(keys::gCoin);
        if (it == held.end() || it->second != coins) {
            ++coinsReset;
            if (!coinsTouched) ++coinsResetUntouched;
        }
        if (lost > 0) ++losing;
        membersLost += lost;
        mostLost = std::max(mostLost, lost);
    }
    fs::remove_all(dir);

    std::printf("file: %s (%zu bytes, %zu members)\n", file.c_str(), original.size(),
                members.size());
    std::printf("one-character damages: %d\n", damages);
    std::printf("damages that lose members they did not touch: %d (%d members in all, at most "
                "%d in one)\n",
                losing, membersLost, mostLost);
    std::printf("damages that change the coins: %d (%d of them did not touch the coins)\n",
                coinsReset, coinsResetUntouched);
    return 0;
}
