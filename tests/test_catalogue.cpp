// Level catalogue: the decode of telling levels, the stand count, and the committed catalogue.
#include <gtest/gtest.h>

#include "puzzle/model/Catalogue.h"
#include "puzzle/model/LevelDecode.h"

namespace {

LevelFields decoded(int pack, int level) {
    const auto& e = levelEntry(pack, level);
    return decodeLevel(e.tubes, e.extraStand);
}

std::vector<int> lengths(const LevelFields& f) {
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
    bool sawJ = false;
    for (int k = 0; k < f.indexBall; ++k)
        for (int j = 0; j < f.tubeLength[k]; ++j)
            if (f.tubes[k][j] == 'j') {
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
    EXPECT_EQ(f.checkLines,
              (std::vector<std::string>{"tagCnt 0 = 4", "which tagCnt > 0", "tagCnt 1 = 2",
                                        "which tagCnt < 1", "tagCnt 2 = 4", "which tagCnt > 2"}));
}

TEST(LevelDecode, CountsOnlyColoursBelowTheTubeCount) {
    // Three tubes, colour 3 present: it is not counted, so its check line says 0.
    const auto f = decodeLevel({"0123", "0123", "0123"}, 0);
    EXPECT_EQ(f.colourCount, 4);
    EXPECT_EQ(f.tagCnt[3], 0);
    EXPECT_EQ(f.checkLines.back(), "which tagCnt < 3");
}

TEST(LevelDecode, MalformedInputStaysInBounds) {
    std::vector<std::string> many(25, "0123456789abcdefXYZ");
    const auto f = decodeLevel(many, 0);
    EXPECT_EQ(f.indexBall, kTubeSlots);
    EXPECT_EQ(f.maxStack, kMaxBallsPerTube);
    EXPECT_LE(f.colourCount, kTagSlots);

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

    const Board five =
        startBoard(decodeLevel({"0012", "33412", "55454", "2211", "43303", "21", "40550"}, 0));
    ASSERT_EQ(five.standCount(), 9);
    EXPECT_TRUE(five.isLocked(7));
    EXPECT_TRUE(five.isLocked(8));
    const Board earned = startBoard(
        decodeLevel({"0012", "33412", "55454", "2211", "43303", "21", "40550"}, 0), true);
    EXPECT_FALSE(earned.isLocked(7)) << "capacity 5 opens the second-to-last stand";
    EXPECT_TRUE(earned.isLocked(8));
}
