// The file-backed settings store: a restart reads back what was flushed, a damaged file is kept
// aside and the game starts from defaults, and values of the wrong type read as absent.
#include "TempDir.h"

#include "engine/Log.h"
#include "engine/Settings.h"

#include <fstream>
#include <gtest/gtest.h>

namespace {
void write(const std::filesystem::path& file, const std::string& text) {
    std::ofstream out(file, std::ios::binary);
    out << text;
}
std::string read(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
struct QuietLog {
    QuietLog() : previous(tw::setLogSink([](const std::string&) {})) {}
    ~QuietLog() { tw::setLogSink(previous); }
    tw::LogSink previous;
};
} // namespace

TEST(SettingsFile, SurvivesARestart) {
    TempDir dir;
    {
        tw::FileSettings s(dir.path);
        s.setBool("isSFX", false);
        s.setBool("isMUSIC", true);
        s.setInt("gCoin", -42);
        s.setInt("gTWCrntLvl_4", 2147483647);
        ASSERT_TRUE(s.flush());
        s.setInt("gCoin", 999); // never flushed
    }
    EXPECT_FALSE(std::filesystem::exists(dir.path / "settings.json.tmp"));
    tw::FileSettings again(dir.path);
    EXPECT_TRUE(again.has("isSFX"));
    EXPECT_FALSE(again.getBool("isSFX"));
    EXPECT_TRUE(again.getBool("isMUSIC"));
    EXPECT_EQ(again.getInt("gCoin"), -42);
    EXPECT_EQ(again.getInt("gTWCrntLvl_4"), 2147483647);
    EXPECT_EQ(again.values().size(), 4u);
}

TEST(SettingsFile, MissingFolderIsCreatedOnFlush) {
    TempDir dir;
    tw::FileSettings s(dir.path / "deeper" / "still");
    EXPECT_TRUE(s.values().empty());
    s.setInt("gCoin", 10);
    ASSERT_TRUE(s.flush());
    EXPECT_EQ(tw::FileSettings(dir.path / "deeper" / "still").getInt("gCoin"), 10);
}

TEST(SettingsFile, DamagedFileIsKeptAsideAndTheStoreStartsEmpty) {
    QuietLog quiet;
    for (std::string text :
         {std::string("{\"gCoin\": 5, \"isSFX\": tr"), std::string("\x01\xff garbage"),
          std::string("[1, 2, 3]"), std::string("42"), std::string("")}) {
        TempDir dir;
        write(dir.path / "settings.json", text);
        tw::FileSettings s(dir.path);
        EXPECT_TRUE(s.values().empty()) << text;
        EXPECT_FALSE(std::filesystem::exists(dir.path / "settings.json")) << text;
        EXPECT_EQ(read(dir.path / "settings.json.bad"), text);
        // The game goes on and writes a good file again.
        s.setInt("gCoin", 10);
        ASSERT_TRUE(s.flush());
        EXPECT_EQ(tw::FileSettings(dir.path).getInt("gCoin"), 10);
    }
}

TEST(SettingsFile, ValuesOfTheWrongTypeReadAsAbsent) {
    TempDir dir;
    write(dir.path / "settings.json", R"({
        "gCoin": "100", "isSFX": 1, "isMUSIC": true, "globleBall": 2.5, "globleSkin": null,
        "gTWCrntLvl_0": 4294967296, "gTWCrntLvl_1": -2147483649, "gTWCrntLvl_2": 7,
        "gTWisLvlOpen_2": [true], "isVIBRATE": {"on": true},
        "gTWCrntLvl_3": 18446744073709551615, "gTWCrntLvl_4": 18446744073709551610
    })");
    tw::FileSettings s(dir.path);
    EXPECT_EQ(s.getInt("gCoin"), 0);
    EXPECT_FALSE(s.getBool("isSFX"));
    EXPECT_TRUE(s.getBool("isMUSIC"));
    EXPECT_EQ(s.getInt("globleBall"), 0);
    EXPECT_EQ(s.getInt("globleSkin"), 0);
    EXPECT_EQ(s.getInt("gTWCrntLvl_0"), 0);
    EXPECT_EQ(s.getInt("gTWCrntLvl_1"), 0);
    EXPECT_EQ(s.getInt("gTWCrntLvl_2"), 7);
    EXPECT_FALSE(s.has("gTWCrntLvl_3")); // not -1
    EXPECT_FALSE(s.has("gTWCrntLvl_4")); // not -6
    EXPECT_FALSE(s.getBool("gTWisLvlOpen_2"));
    EXPECT_FALSE(s.getBool("isVIBRATE"));
    // A boolean read as an integer and the other way round is absent too.
    EXPECT_EQ(s.getInt("isMUSIC"), 0);
    EXPECT_FALSE(s.getBool("gTWCrntLvl_2"));
    EXPECT_FALSE(std::filesystem::exists(dir.path / "settings.json.bad"));
}
