// Level catalogue: the decode of telling levels, the stand count, and the committed catalogue.
#include <gtest/gtest.h>

#include <algorithm>

#include "puzzle/model/Catalogue.h"
#include "puzzle/model/CatalogueCheck.h"
#include "puzzle/model/LevelDecode.h"

namespace {

// Pack and level both count from 0 here, while the check messages and the text form count levels
// from 1: decoded(0, 3) is pack 0 level 4.
LevelFields decoded(int pack, int level) {
    const auto& e = levelEntry(pack, level);
    return decodeLevel(e.tubes, e.extraStand);
}

std::vector<int> lengths(const LevelFields& f) {
    // The length array has a fixed size, so it is cut to the tubes in use before being compared
    // with a plain list.
    return std::vector<int>(f.tubeLength.begin(), f.tubeLength.begin() + f.indexBall);
}

} // namespace

TEST(LevelDecode, FirstLevelOfThePack) {
    const auto f = decoded(0, 0);
    EXPECT_EQ(f.indexBall, 3);
    EXPECT_EQ(f.maxStack, 3);
    EXPECT_EQ(f.colourCount, 3);
    EXPECT_EQ(f.complete, 3);
    EXPECT_EQ(f.extraStand, 2);
    EXPECT_EQ(f.tubes[0], "001");
    EXPECT_EQ(f.colour[0][0], 0);
    EXPECT_EQ(f.colour[0][1], 0);
    EXPECT_EQ(f.colour[0][2], 1);
    EXPECT_TRUE(f.tubes[3].empty());
    // Three tubes, two extra stands and the one locked stand of capacity 3 make 6.
    EXPECT_EQ(standCount(f.indexBall, f.extraStand, f.maxStack), 6);
}

TEST(LevelDecode, SecondLevelStartsPartlyFilled) {
    const auto f = decoded(0, 1);
    EXPECT_EQ(f.indexBall, 6);
    EXPECT_EQ(f.extraStand, 1);
    EXPECT_EQ(lengths(f), (std::vector<int>{3, 1, 3, 2, 3, 3}));
}

TEST(LevelDecode, LetterCodedLevels) {
    const auto f = decoded(4, 45);
    EXPECT_EQ(f.tubes[0][0], 'a');
    EXPECT_EQ(f.colour[0][0], 0);
    EXPECT_EQ(f.colourCount, 10);
    EXPECT_EQ(f.complete, 10);
    // Without this flag the loop would pass on a level that has no 'j' at all, and the letter
    // mapping would go untested.
    bool sawJ = false;
    for (int k = 0; k < f.indexBall; ++k)
        for (int j = 0; j < f.tubeLength[k]; ++j)
            if (f.tubes[k][j] == 'j') {
                // Letters count from 'a' as 0, so 'j' is 9.
                EXPECT_EQ(f.colour[k][j], 9);
                sawJ = true;
            }
    EXPECT_TRUE(sawJ);
    EXPECT_EQ(decoded(4, 136).colourCount, 13);
    EXPECT_EQ(decoded(4, 299).colourCount, 13);
    EXPECT_EQ(decoded(4, 299).complete, 13);
}

TEST(LevelDecode, CheckLinesReportMissingAndSurplusBalls) {
    // Colour 1 has two balls and colour 2 four: both are logged and the level still decodes.
    const auto f = decodeLevel({"012", "012", "022", "0"}, 0);
    EXPECT_EQ(f.colourCount, 3);
    // The number in a "which" line is the colour, not a limit. The sign compares that colour's
    // count with maxStack, here 3 from the longest tube: colour 0 has 4 balls, hence ">", and
    // colour 1 has 2, hence "<".
    EXPECT_EQ(f.checkLines,
              (std::vector<std::string>{"tagCnt 0 = 4", "which tagCnt > 0", "tagCnt 1 = 2",
                                        "which tagCnt < 1", "tagCnt 2 = 4", "which tagCnt > 2"}));
}

TEST(LevelDecode, CountsOnlyColoursBelowTheTubeCount) {
    // Three tubes, colour 3 present: it is not counted, so its check line says 0.
    const auto f = decodeLevel({"0123", "0123", "0123"}, 0);
    EXPECT_EQ(f.colourCount, 4);
    EXPECT_EQ(f.tagCnt[3], 0);
    // The 3 is again the colour: its count of 0 is below the capacity of 4.
    EXPECT_EQ(f.checkLines.back(), "which tagCnt < 3");
}

TEST(LevelDecode, MalformedInputStaysInBounds) {
    // 25 tubes of 19 characters overrun both limits, so the decode has to clip the number of tubes
    // as well as their length.
    std::vector<std::string> many(25, "0123456789abcdefXYZ");
    const auto f = decodeLevel(many, 0);
    EXPECT_EQ(f.indexBall, kTubeSlots);
    EXPECT_EQ(f.maxStack, kMaxBallsPerTube);
    EXPECT_LE(f.colourCount, kTagSlots);

    // '5' lies 44 below 'a' and '~' 29 above it, so the codes stray in both directions. Only the
    // bounds of the colour count are checked, not its value.
    const auto letters = decodeLevel({"5!~", "zz"}, 0); // letter-coded, codes below 'a'
    EXPECT_GE(letters.colourCount, 0);
    EXPECT_LE(letters.colourCount, kTagSlots);

    const auto empty = decodeLevel({}, 0);
    EXPECT_EQ(empty.indexBall, 0);
    EXPECT_EQ(empty.colourCount, 0);
    EXPECT_TRUE(empty.checkLines.empty());

    const auto gap = decodeLevel({"01", "", "10"}, 0);
    EXPECT_EQ(gap.indexBall, 1) << "the tubes end at the first empty slot";
}

TEST(StandCount, BonusAndLockedStandsByCapacity) {
    struct Case {
        int maxStack, stands, locked;
    };
    // With 8 tubes and no extra stands, the surplus over 8 is what the capacity adds: 1 for
    // capacity 3, 3 for capacity 4 (two free, one locked), and 2 for capacities 5 and 6, both
    // locked.
    for (const Case c : {Case{3, 9, 1}, Case{4, 11, 1}, Case{5, 10, 2}, Case{6, 10, 2}}) {
        EXPECT_EQ(standCount(8, 0, c.maxStack), c.stands) << c.maxStack;
        EXPECT_EQ(lockedStandCount(c.maxStack), c.locked) << c.maxStack;
    }
}

TEST(StartBoard, SpareStandsAndTheirLocks) {
    // Pack 0 level 4: four full tubes of capacity 4, stands 4 and 5 free, stand 6 locked.
    const auto f = decoded(0, 3);
    const Board b = startBoard(f);
    ASSERT_EQ(b.standCount(), 7);
    EXPECT_EQ(b.capacity(), 4);
    for (int s = 0; s < 6; ++s) EXPECT_FALSE(b.isLocked(s)) << s;
    EXPECT_TRUE(b.isLocked(6));
    EXPECT_FALSE(startBoard(f, true).isLocked(6)) << "the earned stand opens the last one";

    // Seven tubes, the longest with 5 balls, plus the two locked stands of capacity 5 give 9.
    // Locked stands come last, at 7 and 8.
    const Board five =
        startBoard(decodeLevel({"0012", "33412", "55454", "2211", "43303", "21", "40550"}, 0));
    ASSERT_EQ(five.standCount(), 9);
    EXPECT_TRUE(five.isLocked(7));
    EXPECT_TRUE(five.isLocked(8));
    // The earned stand opens just one of the locked pair, so stand 8 must stay shut.
    const Board earned = startBoard(
        decodeLevel({"0012", "33412", "55454", "2211", "43303", "21", "40550"}, 0), true);
    EXPECT_FALSE(earned.isLocked(7)) << "capacity 5 opens the second-to-last stand";
    EXPECT_TRUE(earned.isLocked(8));
}

TEST(LevelDecode, SharedLayoutsGiveIdenticalFields) {
    // extraStand is left out of the comparison because it belongs to the level's entry, not to the
    // layout the two levels share.
    const auto a = decoded(0, 6), b = decoded(0, 99);
    EXPECT_EQ(a.tubes, b.tubes);
    EXPECT_EQ(a.indexBall, b.indexBall);
    EXPECT_EQ(a.maxStack, b.maxStack);
    EXPECT_EQ(a.tubeLength, b.tubeLength);
    EXPECT_EQ(a.colour, b.colour);
    EXPECT_EQ(a.colourCount, b.colourCount);
    EXPECT_EQ(a.complete, b.complete);
    EXPECT_EQ(a.tagCnt, b.tagCnt);
    EXPECT_EQ(a.checkLines, b.checkLines);
    EXPECT_EQ(levelEntry(4, 0).tubes, levelEntry(3, 1).tubes);
}

TEST(LevelDecode, EveryLevelLogsOneCountLinePerColour) {
    for (int p = 0; p < kPackCount; ++p)
        for (int l = 0; l < kPackSizes[p]; ++l) {
            const auto f = decoded(p, l);
            // A colour with a wrong count adds a second line, so equal sizes mean no level has
            // one. The assertion also keeps the indexing below within checkLines.
            ASSERT_EQ(static_cast<int>(f.checkLines.size()), f.colourCount) << p << " " << l;
            for (int c = 0; c < f.colourCount; ++c)
                EXPECT_EQ(f.checkLines[c],
                          "tagCnt " + std::to_string(c) + " = " + std::to_string(f.maxStack))
                    << p << " " << l;
        }
}

TEST(Catalogue, OutOfRangeLookupsAreClamped) {
    // Comparing addresses shows that the lookup returns the very entry at the nearest valid index,
    // not merely an equal one.
    EXPECT_EQ(&levelEntry(-3, 0), &levelEntry(0, 0));
    EXPECT_EQ(&levelEntry(9, 9999), &levelEntry(4, 299));
    // packSize does not clamp: a pack past the last has size 0.
    EXPECT_EQ(packSize(5), 0);
}

TEST(Catalogue, TextFormRoundTripsAndRejectsDamage) {
    const std::string text = formatCatalogue(builtinCatalogue());
    std::vector<std::string> owned;
    // The split needs a newline after every line, the last included. Otherwise find returns npos,
    // j + 1 wraps to 0 and the loop starts over.
    for (std::size_t i = 0, j; i < text.size(); i = j + 1) {
        j = text.find('\n', i);
        owned.push_back(text.substr(i, j - i));
    }
    // These are views into the strings of owned, which must therefore outlive them and stay
    // unchanged. The copies made below share the same strings.
    std::vector<std::string_view> lines(owned.begin(), owned.end());
    const auto again = parseCatalogue(lines);
    ASSERT_TRUE(again.has_value());
    EXPECT_EQ(again->layouts, builtinCatalogue().layouts);

    std::string error;
    auto missing = lines;
    missing.pop_back(); // the last level of pack 4
    EXPECT_FALSE(parseCatalogue(missing, &error).has_value());
    EXPECT_NE(error.find("missing"), std::string::npos) << error;
    auto dangling = lines;
    dangling.push_back("level 0 1 999999 0");
    EXPECT_FALSE(parseCatalogue(dangling, &error).has_value());
    for (const char* bad : {"level 5 1 0 0", "level 0 0 0 0", "level 0 1 0", "layout x 01",
                            "layout 0 01", "nonsense"}) {
        // Each bad line is added to a fresh copy of the whole text, so no earlier bad line can
        // cause the refusal.
        auto broken = lines;
        broken.push_back(bad);
        EXPECT_FALSE(parseCatalogue(broken).has_value()) << bad;
    }
}

TEST(CatalogueCheck, CommittedCatalogueMeetsEveryRule) {
    const CheckReport report = checkCatalogue(builtinCatalogue());
    // ADD_FAILURE does not stop the test, so one run reports every broken rule.
    for (const auto& f : report.failures) ADD_FAILURE() << f;
    EXPECT_FALSE(report.shapeTable.empty());
}

TEST(CatalogueCheck, CatchesBrokenCatalogues) {
    const CheckOptions quick{0, 0};
    Catalogue cat = builtinCatalogue();
    cat.packs[0][0].extraStand = 0; // a fixed level changed
    // One ball of colour 0 too many (and one of another colour too few).
    auto& tubes = cat.packs[2][10].tubes;
    bool recoloured = false;
    // Only the first ball that differs from the bottom ball of tube 0 is recoloured. The total
    // stays the same while one colour gains a ball and another loses one.
    for (auto& t : tubes)
        for (char& ch : t)
            if (!recoloured && ch != tubes[0][0]) ch = tubes[0][0], recoloured = true;
    cat.packs[3][5] = cat.packs[3][6]; // one distinct layout fewer
    const auto failures = checkCatalogue(cat, quick).failures;
    // Messages are searched by substring because a single change can break several rules: the
    // altered extraStand alone is reported in two ways.
    auto mentions = [&](const std::string& what) {
        return std::any_of(failures.begin(), failures.end(),
                           [&](const std::string& f) { return f.find(what) != std::string::npos; });
    };
    EXPECT_TRUE(mentions("pack 0 level 1 differs"));
    EXPECT_TRUE(mentions("pack 0 level 1: extraStand 0"));
    EXPECT_TRUE(mentions("pack 2 level 11: colour 0 has wrong ball count"));
    EXPECT_TRUE(mentions("pack 3 distinct layouts"));
}

TEST(CatalogueCheck, CatchesUnsolvableLevels) {
    Catalogue cat = builtinCatalogue();
    // Pack 0 level 1 without its two extra stands has no free slot at all.
    cat.packs[0][0].extraStand = 0;
    const auto failures = checkCatalogue(cat, {1, 100000}).failures;
    EXPECT_TRUE(std::any_of(failures.begin(), failures.end(), [](const std::string& f) {
        return f == "pack 0 level 1: unsolvable with its free stands";
    }));
}
