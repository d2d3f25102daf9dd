// What a damaged settings file still gives the player: reading goes on after a stray byte or
// bracket, a value kept as written is always sound JSON, the damaged file stays in place until
// the recovered one replaces it, a folder left with only kept copies recovers from the newest,
// copies are numbered whatever their digits, and making room never drops the game's own keys.
#include "StoreFiles.h"
#include "TempDir.h"

#include "app/StoredKeys.h"
#include "engine/Settings.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;
using namespace store_files;

namespace {

using Values = std::map<std::string, tw::SettingsStore::Value>;

// A player's file as the game writes it.
const std::string kPlayer = "{\n"
                            "  \"FirstTimeRateUs\": true,\n"
                            "  \"LaunchTWS\": true,\n"
                            "  \"LaunchTWS1\": true,\n"
                            "  \"gCoin\": 777,\n"
                            "  \"gTWCrntLvl_0\": 42,\n"
                            "  \"gTWisLvlOpen_2\": true,\n"
                            "  \"gTheme_0_3\": true,\n"
                            "  \"globleBall\": 3,\n"
                            "  \"isSFX\": false\n"
                            "}\n";
const Values kPlayerValues = {
    {"FirstTimeRateUs", true}, {"LaunchTWS", true},      {"LaunchTWS1", true}, {"gCoin", 777},
    {"gTWCrntLvl_0", 42},      {"gTWisLvlOpen_2", true}, {"gTheme_0_3", true}, {"globleBall", 3},
    {"isSFX", false},
};

// The player's file with `with` in place of the `length` bytes at the first `at` (plus `skip`).
std::string damaged(const std::string& at, size_t skip, size_t length, const std::string& with) {
    std::string text = kPlayer;
    size_t p = text.find(at);
    EXPECT_NE(p, std::string::npos) << at;
    return text.replace(p + skip, length, with);
}
std::string inserted(const std::string& at, size_t skip, const std::string& what) {
    return damaged(at, skip, 0, what);
}

Values without(std::initializer_list<const char*> lost) {
    Values v = kPlayerValues;
    for (const char* key : lost) v.erase(key);
    return v;
}

} // namespace

// One damaged character, wherever it is, loses at most the member it stands in.
TEST(SettingsSalvage, ReadsOnAfterAStrayByteOrBracket) {
    struct Row {
        const char* name;
        std::string text;
        Values recovered;
        int parts; // unreadable parts the log counts
    };
    const Row rows[] = {
        {"a letter before the brace", "x" + kPlayer, kPlayerValues, 1},
        {"a NUL before the brace", std::string(1, '\0') + kPlayer, kPlayerValues, 1},
        {"two byte-order marks", "\xEF\xBB\xBF\xEF\xBB\xBF" + kPlayer, kPlayerValues, 1},
        {"a second opening brace", inserted("{", 1, "{"), kPlayerValues, 1},
        {"an opening brace before a key", inserted("\"gCoin\"", 0, "{"), kPlayerValues, 1},
        {"an opening bracket before a key", inserted("\"gCoin\"", 0, "["), kPlayerValues, 1},
        {"an opening brace before a value", inserted("777", 0, "{"), without({"gCoin"}), 1},
        {"an opening bracket before a value", inserted("777", 0, "["), without({"gCoin"}), 1},
        {"a closing bracket before a value", inserted("777", 0, "]"), without({"gCoin"}), 1},
        {"a closing brace after a value", inserted("777", 3, "}"), kPlayerValues, 1},
        {"a closing brace for a comma", damaged("777,", 3, 1, "}"), kPlayerValues, 1},
        {"a closing brace between members", inserted("  \"gTWCrntLvl_0\"", 0, "}"), kPlayerValues,
         1},
        {"a comma missing", damaged("777,", 3, 1, ""), kPlayerValues, 0},
        {"a key's closing quote missing", damaged("gCoin\"", 5, 1, ""), without({"gCoin"}), 1},
        {"a colon for a comma", damaged("777,", 3, 1, ":"), kPlayerValues, 1},
        {"a quote before a key", inserted("\"gCoin\"", 0, "\""), kPlayerValues, 1},
        {"a quote for a line break", damaged("777,\n", 4, 1, "\""), kPlayerValues, 1},
        {"the closing brace missing", kPlayer.substr(0, kPlayer.size() - 2), kPlayerValues, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        TempDir dir;
        write(dir.path / "settings.json", r.text);
        LogLines log;
        {
            tw::FileSettings s(dir.path);
            EXPECT_EQ(s.values(), r.recovered);
            EXPECT_TRUE(log.has("is damaged; " + std::to_string(r.recovered.size()) +
                                " keys recovered, " + std::to_string(r.parts) +
                                " unreadable parts lost; the file is kept as settings.json.bad.1"))
                << log.all();
            ASSERT_TRUE(s.flush());
        }
        EXPECT_EQ(read(dir.path / "settings.json.bad.1"), r.text);
        // What was written back is sound: the next start reads it whole and keeps no copy.
        tw::FileSettings again(dir.path);
        EXPECT_EQ(again.values(), r.recovered);
        EXPECT_EQ(names(dir.path),
                  (std::vector<std::string>{"settings.json", "settings.json.bad.1"}));
    }
}

// A damaged bracketed value followed by more members is lost whole; what is inside it is never
// taken for members of the file.
TEST(SettingsSalvage, ADamagedNestedValueIsLostWhole) {
    TempDir dir;
    write(dir.path / "settings.json",
          "{\"gCoin\": 5,\n \"note\": {\"gCoin\": 1, \"x\": [2}, \"isSFX\": true\n}");
    tw::FileSettings s(dir.path);
    EXPECT_EQ(s.values(), (Values{{"gCoin", 5}, {"isSFX", true}}));
}

// A value the parser would take although it is not JSON on its own (it stops at a NUL, skips a
// byte-order mark) is never written back: it stays in the kept copy and the key reads as absent.
TEST(SettingsSalvage, AValueKeptAsWrittenIsSoundJsonOnItsOwn) {
    const std::string rows[] = {
        std::string("{\"gCoin\": 777") + '\0' + ", \"isSFX\": true}",
        "{\"gCoin\": \xEF\xBB\xBF"
        "777, \"isSFX\": true}",
        std::string("{\"gCoin\": 777, \"note\": \"a") + '\0' + "b\", \"isSFX\": true}",
    };
    for (const std::string& text : rows) {
        SCOPED_TRACE(testing::PrintToString(text));
        TempDir dir;
        write(dir.path / "settings.json", text);
        {
            tw::FileSettings s(dir.path);
            EXPECT_TRUE(s.getBool("isSFX"));
            ASSERT_TRUE(s.flush());
        }
        EXPECT_EQ(read(dir.path / "settings.json").find('\0'), std::string::npos);
        EXPECT_EQ(read(dir.path / "settings.json.bad.1"), text);
        for (int start = 0; start < 3; ++start) {
            tw::FileSettings again(dir.path);
            EXPECT_TRUE(again.getBool("isSFX"));
            ASSERT_TRUE(again.flush());
        }
        EXPECT_FALSE(fs::exists(dir.path / "settings.json.bad.2")) << "read as damaged again";
    }
}

// Until the recovered values are saved, the damaged file stays where it was: a start stopped
// before its first save (killed, or a full disk) loses nothing, and sets no second copy aside.
TEST(SettingsSalvage, TheDamagedFileStaysUntilTheRecoveredOneReplacesIt) {
    TempDir dir;
    const std::string text = damaged("777,", 3, 1, "}");
    write(dir.path / "settings.json", text);
    { tw::FileSettings unsaved(dir.path); }
    EXPECT_EQ(read(dir.path / "settings.json"), text);
    LogLines log;
    tw::FileSettings next(dir.path);
    EXPECT_EQ(next.values(), kPlayerValues);
    EXPECT_TRUE(log.has("the file is kept as settings.json.bad.1 (kept there before)"))
        << log.all();
    ASSERT_TRUE(next.flush());
    EXPECT_EQ(names(dir.path), (std::vector<std::string>{"settings.json", "settings.json.bad.1"}));
    EXPECT_EQ(read(dir.path / "settings.json.bad.1"), text);
}

// No settings.json but kept copies (an older game moved the damaged file aside and could not
// save): the newest copy is read, and stays.
TEST(SettingsSalvage, AFolderWithOnlyKeptCopiesRecoversFromTheNewest) {
    TempDir dir;
    write(dir.path / "settings.json.bad.2", "{\"gCoin\": 5}");
    write(dir.path / "settings.json.bad.10", inserted("777", 0, "{"));
    write(dir.path / "settings.json.bad.9", "{\"gCoin\": 6}");
    LogLines log;
    {
        tw::FileSettings s(dir.path);
        EXPECT_EQ(s.values(), without({"gCoin"}));
        EXPECT_TRUE(log.has("is missing; 8 keys recovered from its newest kept copy "
                            "settings.json.bad.10"))
            << log.all();
        ASSERT_TRUE(s.flush());
    }
    EXPECT_EQ(tw::FileSettings(dir.path).values(), without({"gCoin"}));
    EXPECT_EQ(names(dir.path).size(), 4u);
}

// However many digits a copy's number has, the next copy comes after it and pruning counts it.
TEST(SettingsSalvage, CopiesAreNumberedAndPrunedWhateverTheirDigits) {
    struct Row {
        const char* name;
        std::string planted; // the number of a copy already there
        std::string first;   // the number the next copy gets
    };
    const Row rows[] = {
        {"fifteen digits", "999999999999999", "1000000000000000"},
        {"leading zeros", "0009", "10"},
        {"no room for a longer name", std::string(237, '9'), "1"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        TempDir dir;
        write(dir.path / ("settings.json.bad." + r.planted), "old");
        LogLines log;
        for (int damage = 0; damage < 20; ++damage) {
            write(dir.path / "settings.json", "{\"gCoin\": " + std::to_string(damage) + ",}");
            tw::FileSettings s(dir.path);
            ASSERT_EQ(s.getInt("gCoin"), damage);
            ASSERT_TRUE(s.flush()) << log.all();
            if (damage == 0) {
                EXPECT_TRUE(fs::exists(dir.path / ("settings.json.bad." + r.first)));
            }
        }
        EXPECT_FALSE(log.has("no free name")) << log.all();
        std::vector<std::string> left = names(dir.path);
        EXPECT_EQ(left.size(), 6u); // settings.json and the newest five copies
        EXPECT_EQ(std::count(left.begin(), left.end(), "settings.json.bad." + r.planted), 0);
        EXPECT_EQ(read(dir.path / left.back()).substr(0, 12), "{\"gCoin\": 19");
    }
}

// A file near the size limit loses only keys the game does not store, largest first, and the log
// names them; the game's own keys stay, however long their names.
TEST(SettingsSalvage, MakingRoomNeverDropsTheGamesOwnKeys) {
    TempDir dir;
    std::string text = "{\"gTWisLvlOpen_4\":true,\"isBallSortDemo\":true,\"FirstTimeRateUs\":true,"
                       "\"gTWCrntLvl_3\":7,\"gTheme_1_8\":true,\"long_unknown_key\":0";
    for (int i = 0; text.size() < tw::FileSettings::kLargestFile - 100; ++i)
        text += ",\"k" + std::to_string(i) + "\":0";
    text += "}";
    write(dir.path / "settings.json", text);
    LogLines log;
    {
        tw::FileSettings s(dir.path);
        s.setOwnKeys(keys::isStoredKey);
        for (int pack = 0; pack < 3; ++pack) s.setInt(keys::gTWCrntLvl(pack), 2000000000);
        for (int item = 1; item < 9; ++item) s.setBool(keys::gTheme(0, item), true);
        ASSERT_TRUE(s.flush());
    }
    EXPECT_LE(fs::file_size(dir.path / "settings.json"), tw::FileSettings::kLargestFile);
    tw::FileSettings again(dir.path);
    for (const char* key :
         {"gTWisLvlOpen_4", "isBallSortDemo", "FirstTimeRateUs", "gTheme_1_8", "gTheme_0_8"})
        EXPECT_TRUE(again.getBool(key)) << key;
    EXPECT_EQ(again.getInt("gTWCrntLvl_3"), 7);
    EXPECT_FALSE(again.has("long_unknown_key"));
    EXPECT_TRUE(log.has("largest first: \"long_unknown_key\", \"k")) << log.all();
}
