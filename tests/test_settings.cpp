// The file-backed settings store: a restart reads back what was flushed; damaged, oversized and
// special files are read, set aside or left alone without losing what can be recovered; values of
// another type stay in the file; the temporary file is never reached through a link.
#include "StoreFiles.h"
#include "TempDir.h"

#include "engine/Settings.h"

#include <functional>
#include <gtest/gtest.h>
#include <optional>

namespace fs = std::filesystem;
using namespace store_files;

namespace {

using Value = tw::SettingsStore::Value;
using Values = std::map<std::string, Value>;

} // namespace

// The inner scope stands for the first run of the program. The second store is built on the same
// folder once the first is destroyed, so it can learn of the values only from disk.
TEST(SettingsFile, SurvivesARestart) {
    TempDir dir;
    {
        tw::FileSettings s(dir.path);
        s.setBool("isSFX", false);
        s.setBool("isMUSIC", true);
        // A negative number and the largest 32-bit integer must both come back unchanged.
        s.setInt("gCoin", -42);
        s.setInt("gTWCrntLvl_4", 2147483647);
        int synced = 0;
        // The callback runs once for the one successful flush; the count would be 2 if it also ran
        // for a write to the temporary file.
        s.afterFlush = [&] { ++synced; };
        ASSERT_TRUE(s.flush());
        EXPECT_EQ(synced, 1);
        // The store goes out of scope with this value pending, and gCoin still reads -42 below:
        // neither a set nor the destructor writes to disk, so callers must flush.
        s.setInt("gCoin", 999); // never flushed
    }
    EXPECT_EQ(names(dir.path), std::vector<std::string>{"settings.json"}); // no temporary left
    tw::FileSettings again(dir.path);
    EXPECT_TRUE(again.has("isSFX"));
    EXPECT_FALSE(again.getBool("isSFX"));
    EXPECT_TRUE(again.getBool("isMUSIC"));
    EXPECT_EQ(again.getInt("gCoin"), -42);
    EXPECT_EQ(again.getInt("gTWCrntLvl_4"), 2147483647);
    // Setting gCoin a second time adds no key, so four distinct keys are expected.
    EXPECT_EQ(again.values().size(), 4u);
}

TEST(SettingsFile, MissingFolderIsCreatedOnFlush) {
    TempDir dir;
    // Two levels of the path are missing. Building the store there must give an empty one rather
    // than fail, and the flush has to create both levels before it can write.
    tw::FileSettings s(dir.path / "deeper" / "still");
    EXPECT_TRUE(s.values().empty());
    s.setInt("gCoin", 10);
    ASSERT_TRUE(s.flush());
    EXPECT_EQ(tw::FileSettings(dir.path / "deeper" / "still").getInt("gCoin"), 10);
}

// What lies where settings.json should be, and what the store makes of it.
struct FileCase {
    const char* name;
    // Runs before the store exists, on a fresh folder.
    std::function<void(const fs::path& dir)> prepare;
    // Compared as a whole map, so a key too many fails the case just as a missing one does.
    Values reads;       // exactly what the store holds after loading
    // When false, the test also wants a "settings: not saved" line in the log.
    bool saves;         // a flush succeeds
    // Null where a case has no log line to check.
    const char* logged; // part of a log line of the load
    // Further checks after the flush (the folder, the damaged copies, settings.json).
    std::function<void(const fs::path& dir)> after = nullptr;
};

// 1e400 is well-formed JSON but too large for a double, so that one member is unreadable while the
// four before it can be recovered. The text is kept in a constant because the kept copy is
// compared with it byte for byte.
const std::string kOneBadNumber =
    R"({"gCoin":777,"gTWCrntLvl_0":42,"LaunchTWS":true,"LaunchTWS1":true,"x":1e400})";

// The first four cases put something other than a readable regular file at the name. The store
// must then load empty, refuse to flush and leave the entry as it is. In the later cases a flush
// succeeds, with any damaged or oversized file kept under a numbered name first.
const FileCase kFileCases[] = {
    {"fifo",
     [](const fs::path& d) { ASSERT_EQ(::mkfifo((d / "settings.json").c_str(), 0644), 0); },
     {},
     false,
     "is a FIFO, not a regular file",
     [](const fs::path& d) {
         // A plain blocking open of a FIFO waits for a writer, so a store that did not check the
         // type first could hang here. A flush that renamed a new file over the name would turn it
         // into a regular file.
         EXPECT_EQ(typeAt(d / "settings.json"), fs::file_type::fifo);
         EXPECT_EQ(names(d), std::vector<std::string>{"settings.json"});
     }},
    {"link to an endless device",
     [](const fs::path& d) { fs::create_symlink("/dev/zero", d / "settings.json"); },
     {},
     false,
     "is a link to a character device, not a regular file",
     [](const fs::path& d) {
         // The device never reports an end of file, so reading it whole would not finish. The
         // check looks at the link itself, which must still be there and not replaced by a saved
         // file.
         EXPECT_EQ(fs::read_symlink(d / "settings.json"), "/dev/zero");
         EXPECT_EQ(names(d), std::vector<std::string>{"settings.json"});
     }},
    {"folder",
     [](const fs::path& d) { fs::create_directory(d / "settings.json"); },
     {},
     false,
     "is a folder",
     [](const fs::path& d) { EXPECT_EQ(typeAt(d / "settings.json"), fs::file_type::directory); }},
    {"link that cannot be followed",
     [](const fs::path& d) { fs::create_symlink("settings.json", d / "settings.json"); },
     {},
     false,
     "could not be read (Too many levels of symbolic links)",
     [](const fs::path& d) { EXPECT_EQ(fs::read_symlink(d / "settings.json"), "settings.json"); }},
    {"oversize",
     [](const fs::path& d) {
         // The padding alone is as long as the limit; the 21 bytes before it and the 2 after it
         // put the file 23 bytes over. gCoin stands readable at the front, yet the case expects no
         // values, because a file over the limit is not parsed even in part.
         write(d / "settings.json", R"({"gCoin": 5, "pad": ")" +
                                        std::string(tw::FileSettings::kLargestFile, 'x') + "\"}");
     },
     {},
     true,
     "is larger than 1024 KiB and was not read; the file is kept as settings.json.bad.1",
     [](const fs::path& d) {
         // The copy must still be over the limit, which shows that it was not cut down to the size
         // the store is willing to read.
         EXPECT_GT(fs::file_size(d / "settings.json.bad.1"), tw::FileSettings::kLargestFile);
     }},
    {"bad number under an unknown key",
     [](const fs::path& d) { write(d / "settings.json", kOneBadNumber); },
     {{"gCoin", 777}, {"gTWCrntLvl_0", 42}, {"LaunchTWS", true}, {"LaunchTWS1", true}},
     true,
     "is damaged; 4 keys recovered, 1 unreadable parts lost; the file is kept as "
     "settings.json.bad.1",
     [](const fs::path& d) {
         EXPECT_EQ(read(d / "settings.json.bad.1"), kOneBadNumber);
         // A second store reads what the flush wrote: the four recovered keys, without the
         // unreadable x.
         tw::FileSettings again(d);
         EXPECT_EQ(again.getInt("gCoin"), 777);
         EXPECT_EQ(again.values().size(), 4u); // what the flush wrote
     }},
    {"lone surrogate, truncated",
     [](const fs::path& d) {
         // Two parts are lost: y, whose string holds half of a surrogate pair, and isMUSIC, cut
         // off in the middle of its value. isSFX stands between them and is recovered, so reading
         // has to go on after the first bad value.
         write(d / "settings.json",
               "{\"gCoin\": 5,\n \"y\": \"\\ud800\", \"isSFX\": true, \"isMUSIC\": tr");
     },
     {{"gCoin", 5}, {"isSFX", true}},
     true,
     "2 keys recovered, 2 unreadable parts lost"},
    {"second damage beside older copies and a folder in the way",
     [](const fs::path& d) {
         // Number 1 is taken by a file and 2 by a folder, so the new copy becomes 3. The folder
         // named without a number takes no part in the numbering.
         write(d / "settings.json", "{\"gCoin\": 9, oops}");
         write(d / "settings.json.bad.1", "first damage");
         fs::create_directory(d / "settings.json.bad.2");
         fs::create_directory(d / "settings.json.bad"); // an older game's name: left alone
     },
     {{"gCoin", 9}},
     true,
     "the file is kept as settings.json.bad.3",
     [](const fs::path& d) {
         EXPECT_EQ(read(d / "settings.json.bad.1"), "first damage");
         EXPECT_EQ(read(d / "settings.json.bad.3"), "{\"gCoin\": 9, oops}");
         EXPECT_EQ(typeAt(d / "settings.json.bad.2"), fs::file_type::directory);
         EXPECT_EQ(typeAt(d / "settings.json.bad"), fs::file_type::directory);
     }},
    {"only the newest five damaged copies stay",
     [](const fs::path& d) {
         write(d / "settings.json", "garbage");
         // The new copy is numbered after the highest one, 8, although 1 and 2 are free. That
         // makes seven copies, 3 to 9, and pruning to five removes 3 and 4.
         for (int n : {3, 4, 5, 6, 7, 8})
             write(d / ("settings.json.bad." + std::to_string(n)), "old");
     },
     {},
     true,
     "the file is kept as settings.json.bad.9",
     [](const fs::path& d) {
         EXPECT_EQ(names(d),
                   (std::vector<std::string>{"settings.json", "settings.json.bad.5",
                                             "settings.json.bad.6", "settings.json.bad.7",
                                             "settings.json.bad.8", "settings.json.bad.9"}));
     }},
    {"link at the old temporary name",
     [](const fs::path& d) {
         write(d / "settings.json", R"({"gCoin": 3})");
         write(d / "target", "precious");
         // A flush that opened this fixed name for writing would follow the link and overwrite the
         // target, so the target's content is what the case checks afterwards.
         fs::create_symlink(d / "target", d / "settings.json.tmp");
     },
     {{"gCoin", 3}},
     true,
     nullptr,
     [](const fs::path& d) {
         EXPECT_EQ(read(d / "target"), "precious");
         EXPECT_EQ(tw::FileSettings(d).getInt("gCoin"), 3);
     }},
    {"stale temporaries of an interrupted flush",
     [](const fs::path& d) {
         write(d / "settings.json.tmp-1-old", "{\"gCoin\": 1");
         write(d / "settings.json.tmp-2-new", "{\"gCoin\": 2");
         auto old = fs::file_time_type::clock::now() - std::chrono::hours(1);
         // Set after the writes, since writing would make the file recent again. An hour's age is
         // enough for the flush to delete it, while the one just written stays. Neither is a
         // source of values: both hold a gCoin, yet the store loads empty.
         fs::last_write_time(d / "settings.json.tmp-1-old", old);
     },
     {},
     true,
     nullptr,
     [](const fs::path& d) {
         // The recent one may belong to a flush still in progress elsewhere.
         EXPECT_EQ(names(d),
                   (std::vector<std::string>{"settings.json", "settings.json.tmp-2-new"}));
     }},
};

TEST(SettingsFile, DamagedSpecialAndOversizedFiles) {
    for (const FileCase& c : kFileCases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        // An ASSERT that fails inside a prepare function returns from that function alone, and the
        // loop carries on with the case.
        c.prepare(dir.path);
        // Must come before the store, because loading happens in the constructor and its log lines
        // would otherwise be missed.
        LogLines log;
        tw::FileSettings s(dir.path);
        EXPECT_EQ(s.values(), c.reads);
        // Checked before the flush, so the line found was logged by the load.
        if (c.logged) {
            EXPECT_TRUE(log.has(c.logged)) << log.all();
        }
        EXPECT_EQ(s.flush(), c.saves) << log.all();
        if (!c.saves) {
            EXPECT_TRUE(log.has("settings: not saved")) << log.all();
        }
        if (c.after) c.after(dir.path);
    }
}

TEST(SettingsFile, DamagedFileThatCannotBeKeptAsideIsLeftInPlace) {
    TempDir dir;
    write(dir.path / "settings.json", kOneBadNumber);
    // Made read-only after the file is written, since creating, renaming or replacing an entry
    // needs write access to the folder.
    ReadOnlyFolder readOnly(dir.path);
    if (!readOnly.ok) GTEST_SKIP() << "no way to make a folder read-only here";
    LogLines log;
    tw::FileSettings s(dir.path);
    // Recovery works in memory and does not depend on the copy being made.
    EXPECT_EQ(s.getInt("gCoin"), 777);
    EXPECT_TRUE(log.has("it could not be kept aside")) << log.all();
    EXPECT_FALSE(log.has("the file is kept as")) << log.all();
    // With no copy kept aside, settings.json is the one place that still holds the damaged text,
    // so the flush must fail and not replace it.
    EXPECT_FALSE(s.flush());
    EXPECT_EQ(read(dir.path / "settings.json"), kOneBadNumber);
    EXPECT_EQ(names(dir.path), std::vector<std::string>{"settings.json"});
}

// How a value as it stands in the file reads, as an integer and as a boolean.
TEST(SettingsFile, ValuesReadAsWhatTheyPlainlyMean) {
    struct Row {
        // Pasted unquoted after the key, so a JSON string carries its own quotes: "\"-7\"" makes
        // the file {"k": "-7"}.
        const char* json;
        std::optional<Value> holds; // nothing: reads as absent
    };
    // A number counts when its value is whole and fits 32 bits, however it is written: 777.0 and
    // 1e3 do, 2.5 and 2147483648, one past the maximum, do not. A string counts only if all of it
    // is such a number or a boolean word, so a leading space or a trailing letter makes it absent.
    const Row rows[] = {
        {"42", 42},
        {"-2147483648", INT32_MIN},
        {"777.0", 777},
        {"1e3", 1000},
        {"-0.0", 0},
        {"\"42\"", 42},
        {"\"-7\"", -7},
        {"true", true},
        {"\"false\"", false},
        {"2147483648", std::nullopt},
        {"-2147483649", std::nullopt},
        {"18446744073709551615", std::nullopt},
        {"2.5", std::nullopt},
        {"\"2147483648\"", std::nullopt},
        {"\" 42\"", std::nullopt},
        {"\"42x\"", std::nullopt},
        {"\"\"", std::nullopt},
        {"\"yes\"", std::nullopt},
        {"null", std::nullopt},
        {"[1]", std::nullopt},
        {"{\"on\": true}", std::nullopt},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.json);
        TempDir dir;
        write(dir.path / "settings.json", std::string("{\"k\": ") + r.json + "}");
        tw::FileSettings s(dir.path);
        EXPECT_EQ(s.has("k"), r.holds.has_value());
        if (r.holds) {
            EXPECT_EQ(s.values().at("k"), *r.holds);
        }
        // Each row is valid JSON. A value of an unusable type is not damage, so no copy is set
        // aside.
        EXPECT_EQ(fs::exists(dir.path / "settings.json.bad.1"), false);
    }
    // An integer 0 or 1 answers a boolean read; a boolean never answers an integer read.
    tw::MemorySettings m;
    m.setInt("one", 1);
    m.setInt("zero", 0);
    // Seven is neither 0 nor 1, so the boolean read falls back to false instead of treating
    // nonzero as true.
    m.setInt("seven", 7);
    m.setBool("yes", true);
    EXPECT_TRUE(m.getBool("one"));
    EXPECT_FALSE(m.getBool("zero"));
    EXPECT_FALSE(m.getBool("seven"));
    EXPECT_EQ(m.getInt("yes"), 0);
}

TEST(SettingsFile, KeysTheGameDoesNotWriteStayExactlyAsTheyWere) {
    TempDir dir;
    // The values are written in ways a plain rewrite would change: "7" would lose its quotes,
    // 777.0 its fraction and 2.50 its last zero. They are searched for later as exact text,
    // spacing included.
    const std::string members[] = {
        R"("gTWCrntLvl_1": "7")", R"("gCoin": 777.0)",           R"("gTWCrntLvl_2": 2147483648)",
        R"("LaunchTWS1": 1)",     R"("note": {"a": [1, 2.50]})", R"("isSFX": "yes")",
    };
    std::string text = "{";
    // The last member is recognised by its address, which needs the loop variable to be a
    // reference. A member added to the array must move the index 5 too, or the brace closes the
    // object early.
    for (auto& m : members) text += m + (&m == &members[5] ? "}" : ",\n ");
    write(dir.path / "settings.json", text);
    {
        tw::FileSettings s(dir.path);
        EXPECT_EQ(s.getInt("gTWCrntLvl_1"), 7);
        EXPECT_EQ(s.getInt("gCoin"), 777);
        EXPECT_TRUE(s.getBool("LaunchTWS1"));
        // Out of range, so it reads as absent, but its text must still survive the flush.
        EXPECT_FALSE(s.has("gTWCrntLvl_2"));
        // The old value "yes" has no boolean meaning. An explicit set replaces it, which is why
        // the loop below skips this member.
        s.setBool("isSFX", true); // the game writes this one key
        s.setInt("globleBall", 2);
        ASSERT_TRUE(s.flush());
    }
    std::string after = read(dir.path / "settings.json");
    for (auto& m : members) {
        if (m.find("isSFX") != std::string::npos) continue;
        EXPECT_NE(after.find(m), std::string::npos) << m << " missing from\n" << after;
    }
    EXPECT_NE(after.find(R"("isSFX": true)"), std::string::npos) << after;
    tw::FileSettings again(dir.path);
    EXPECT_EQ(again.getInt("globleBall"), 2);
    EXPECT_EQ(again.getInt("gTWCrntLvl_1"), 7);
    // Five keys have a usable value: gTWCrntLvl_1, gCoin, LaunchTWS1, isSFX and globleBall. The
    // out-of-range number and the nested note are in the file but not counted here.
    EXPECT_EQ(again.values().size(), 5u);
}

// Damage of many shapes: every member whose key and value can still be read is recovered.
TEST(SettingsFile, SalvageRecoversEveryReadableMember) {
    struct Row {
        const char* text;
        Values recovered;
    };
    // A missing comma costs nothing, while a missing colon, a missing value or a key that is not a
    // string costs its member. A mismatched nested value is lost whole, so x is not recovered. Of
    // two readable values for a key the later wins, giving 2 in the last row, but an unreadable
    // later one such as 9e999 leaves the earlier value standing.
    const Row rows[] = {
        {"", {}},
        {"\x01\xff garbage", {}},
        {"[1, 2, 3]", {}},
        {"42", {}},
        {"{\"gCoin\": 5, \"isSFX\": tr", {{"gCoin", 5}}},
        {"{\"gCoin\": 5} trailing", {{"gCoin", 5}}},
        // A quote lost at a line's end costs that line only.
        {"{\"a\": 1,\n\"b\": \"broken,\n\"c\": 3}", {{"a", 1}, {"c", 3}}},
        {"{\"a\": [1, {\"x\": 2], \"b\": 2, \"c\" 3, \"d\": , \"e\": true}",
         {{"b", 2}, {"e", true}}},
        {"{\"a\": 1 \"b\": 2, 7: 8, \"a\": 9e999}", {{"a", 1}, {"b", 2}}},
        {"{\"\\ud800\": 1, \"ok\": 2,}", {{"ok", 2}}},
        {"\xEF\xBB\xBF{\"a\": 1, \"a\": 2, \"deep\": [[[[[[[[[[[[", {{"a", 2}}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        TempDir dir;
        write(dir.path / "settings.json", r.text);
        LogLines log;
        tw::FileSettings s(dir.path);
        EXPECT_EQ(s.values(), r.recovered);
        // Holds for the empty text as well: an empty file counts as damaged and is kept. The copy
        // is already there before any flush.
        EXPECT_EQ(read(dir.path / "settings.json.bad.1"), r.text);
        s.setInt("gCoin", 10);
        ASSERT_TRUE(s.flush());
        tw::FileSettings again(dir.path);
        EXPECT_EQ(again.getInt("gCoin"), 10);
        EXPECT_FALSE(fs::exists(dir.path / "settings.json.bad.2")); // what it wrote is sound
    }
    // A sound file sets nothing aside.
    TempDir dir;
    // The brace and the escaped quote inside the string must not be taken for structure, and the
    // leading byte-order mark is accepted.
    write(dir.path / "settings.json", "\xEF\xBB\xBF {\"a\": [1, {\"b\": \"}\\\"\"}], \"c\": 2}\n");
    tw::FileSettings s(dir.path);
    EXPECT_EQ(s.getInt("c"), 2);
    EXPECT_EQ(names(dir.path), std::vector<std::string>{"settings.json"});
}

// A file stuffed by hand to just under the limit: what the store writes back can still be read.
TEST(SettingsFile, NeverWritesAFileTooLargeToReadBack) {
    TempDir dir;
    // With a limit of 1024 KiB this is 65504, and the finished text comes to 1048377 bytes, 199
    // under the limit. The file therefore loads normally but has little room to grow.
    const size_t pad = tw::FileSettings::kLargestFile / 16 - 32;
    std::string text = "{";
    // Each padding is one byte longer than the one before, so exactly one key is the largest and
    // the order of dropping is certain.
    for (int i = 0; i < 16; ++i)
        text += "\"pad_" + std::to_string(i) + "\":\"" + std::string(pad + i, 'x') + "\",";
    text += "\"gCoin\":5}";
    ASSERT_LE(text.size(), tw::FileSettings::kLargestFile);
    write(dir.path / "settings.json", text);
    LogLines log;
    {
        tw::FileSettings s(dir.path);
        ASSERT_EQ(s.getInt("gCoin"), 5);
        // Each new member takes at least 21 bytes, over 1000 in all, which cannot fit in the 199
        // left. Dropping pad_15 alone frees more than 65000, so one key is enough.
        for (int i = 0; i < 50; ++i) s.setInt("gTheme_" + std::to_string(i), 2000000000);
        ASSERT_TRUE(s.flush());
    }
    EXPECT_LE(fs::file_size(dir.path / "settings.json"), tw::FileSettings::kLargestFile);
    EXPECT_TRUE(log.has("1 keys are dropped to keep")) << log.all();
    EXPECT_TRUE(log.has("largest first: \"pad_15\"")) << log.all();
    std::string after = read(dir.path / "settings.json");
    EXPECT_EQ(after.find("pad_15"), std::string::npos); // the largest
    EXPECT_NE(after.find("pad_14"), std::string::npos);
    tw::FileSettings again(dir.path);
    EXPECT_EQ(again.getInt("gCoin"), 5);
    EXPECT_EQ(again.getInt("gTheme_49"), 2000000000);
    // Dropping a key to save space is not damage, so no copy is kept.
    EXPECT_EQ(names(dir.path), std::vector<std::string>{"settings.json"});
}
