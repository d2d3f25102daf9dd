// A finished stand you can see: its burst leaves the tube's mouth in its balls' colour, made to
// stand out on the skin; it wears a cap of that colour until a ball leaves it; and as the last
// stand finishes, every stand bounces before the panel comes.
//
// Pack 0 level 1 (capacity 3): stand 0 holds 0 0 1, stand 1 holds 2 1 0, stand 2 holds 2 1 2
// (bottom first); stands 3 and 4 are empty and free. 0 -> 3 then 1 -> 0 finishes stand 0.
#include "ColourVision.h"
#include "GameHarness.h"
#include "WidgetKit.h"
#include "engine/Particles.h"
#include "popups/Setting.h"
#include "puzzle/StandTints.h"
#include "puzzle/model/Solver.h"
#include "rewards/LCBallSort.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <fstream>

namespace {

const std::filesystem::path kDir = TINTWELL_TEST_ASSET_DIR;

nlohmann::json tintsFile() {
    std::ifstream in(kDir / "stand_tints.json");
    return nlohmann::json::parse(in, nullptr, false);
}

tw::Color3B hexColour(const std::string& s) {
    const unsigned v = static_cast<unsigned>(std::stoul(s.substr(1), nullptr, 16));
    return {static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v)};
}

// Rows of a 1x picture (from its top) whose pixel in column x is drawn.
std::vector<int> drawnRows(const std::string& image, int x) {
    const colour::Image img = colour::readPng(kDir / image);
    std::vector<int> rows;
    for (int y = 0; y < img.height; ++y)
        if (img.rgba[(static_cast<size_t>(y) * img.width + x) * 4 + 3] >= 128) rows.push_back(y);
    return rows;
}

// The rim at the mouth of a capacity-3 tube, in units above the stand's anchor: the rows drawn
// in a column just outside the tube's wall, where only the wider rim (and the base) reach.
struct Rim {
    float top = 0, bottom = 0;
};
Rim rimOfStandThree() {
    const colour::Image img = colour::readPng(kDir / "stand_3_new.png");
    const auto rows = drawnRows("stand_3_new.png", img.width / 2 - 32);
    const float anchor = 0.87f * static_cast<float>(img.height);
    int last = rows.empty() ? 0 : rows.front();
    for (int r : rows)
        if (r <= last + 1) last = r;
    return {anchor - static_cast<float>(rows.empty() ? 0 : rows.front()), anchor - float(last + 1)};
}

struct Finishing : ::testing::Test {
    void open(int skin) {
        gameState().flgSkin = skin;
        g = h.open(0, 0);
        h.start();
        h.sound->effects.clear();
    }
    void finishStandZero() {
        h.move(0, 3);
        h.tapStand(1);
        h.advance(0.1);
        h.tapStand(0);
        h.advance(0.25); // the ball is down: the check has run
    }
    GameHarness h;
    BallSortMix* g = nullptr;
};

} // namespace

TEST_F(Finishing, TheBurstLeavesTheMouthInTheBallsColourAndACapComesDown) {
    const nlohmann::json tints = tintsFile();
    ASSERT_TRUE(tints.is_object());
    for (int skin : {0, 5}) {
        SCOPED_TRACE(skin);
        open(skin);
        EXPECT_EQ(g->cap(0), nullptr);
        finishStandZero();
        ASSERT_TRUE(g->isCompleted(0));
        EXPECT_EQ(h.sound->count("particle.mp3"), 1);

        const Rim rim = rimOfStandThree();
        ASSERT_GT(rim.top, rim.bottom + 5);
        const float standY = g->stand(0)->position().y;

        tw::ParticleSystem* burst = g->emitter(0);
        EXPECT_TRUE(burst->isActive());
        EXPECT_EQ(burst->position(), (tw::Vec2{162, 630})); // the emitter stays where it was
        const float from = burst->position().y + burst->sourcePosition().y * burst->scale();
        EXPECT_NEAR(from, standY + rim.top, 2);
        EXPECT_EQ(burst->color(), hexColour(tints["bursts"][skin][0]));

        tw::Sprite* cap = g->cap(0);
        ASSERT_NE(cap, nullptr);
        EXPECT_EQ(cap->describe(), "stand_cap.png");
        EXPECT_EQ(cap->color(), hexColour(tints["caps"][0]));
        h.advance(0.2);
        EXPECT_EQ(cap->opacity(), 255);
        // Down on the mouth, its lid over the whole rim and resting on the rim's bottom.
        const auto lid = drawnRows("stand_cap.png", 42);
        ASSERT_FALSE(lid.empty());
        const float capTop = cap->position().y + cap->contentSize().height / 2;
        EXPECT_GE(capTop - float(lid.front()), standY + rim.top);
        EXPECT_NEAR(capTop - float(lid.back() + 1), standY + rim.bottom, 2);
        EXPECT_EQ(g->stand(0)->opacity(), 254 - 3); // the stand's own marker is as it was
        // Other stands have none.
        for (int s = 1; s < g->index(); ++s) EXPECT_EQ(g->cap(s), nullptr) << s;
    }
}

TEST_F(Finishing, TheCapStaysUntilARestartSendsTheBallsHome) {
    open(0);
    finishStandZero();
    ASSERT_NE(g->cap(0), nullptr);
    h.move(2, 4);
    h.tap(g->undoButton()); // the finished stand's moves are no longer in the history
    h.advance(1);
    EXPECT_NE(g->cap(0), nullptr);
    h.tap(g->restartButton());
    h.advance(1.5);
    EXPECT_FALSE(g->isCompleted(0));
    EXPECT_EQ(g->cap(0), nullptr);
    EXPECT_EQ(h.byImage("stand_cap.png"), nullptr);
    // Finished again, it gets a new one.
    finishStandZero();
    EXPECT_NE(g->cap(0), nullptr);
}

TEST_F(Finishing, ANewSkinRetintsTheBurst) {
    open(0);
    finishStandZero();
    h.tap(g->settingsButton());
    h.advance(1.5);
    Setting* popup = h.findType<Setting>();
    ASSERT_NE(popup, nullptr);
    gameState().flgSkin = 6; // as the theme shop behind the popup would leave it
    h.tap(popup->closeButton());
    h.advance(1);
    ASSERT_EQ(h.findType<Setting>(), nullptr);
    EXPECT_EQ(g->emitter(0)->color(), burstTint(6, 0));
    EXPECT_EQ(g->cap(0)->color(), capTint(0));
}

// As the last stand finishes every stand, with its balls and cap, jumps once and comes back to
// where it was, from left to right, all before the panel opens 1 s later.
TEST_F(Finishing, TheSolvedLevelHasABeatBeforeItsPanel) {
    open(0);
    const Solution sol = solve(g->board());
    for (size_t i = 0; i + 1 < sol.moves.size(); ++i) h.move(sol.moves[i].from, sol.moves[i].to);
    std::vector<tw::Vec2> before;
    for (int s = 0; s < g->index(); ++s) before.push_back(g->stand(s)->position());
    h.tapStand(sol.moves.back().from);
    h.advance(0.1);
    h.tapStand(sol.moves.back().to);
    h.advance(0.18); // the last ball is down: solved
    ASSERT_EQ(g->complete(), 0);
    for (int s = 0; s < g->index(); ++s) EXPECT_EQ(g->stand(s)->position(), before[s]) << s;
    const int left = 3, right = 2; // x 162 and 606 on this board
    int capped = 0;
    while (capped < g->index() && !g->cap(capped)) ++capped;
    ASSERT_LT(capped, g->index());
    const tw::Vec2 capAt = g->cap(capped)->position();
    int leftFirst = -1, rightFirst = -1;
    float leftRise = 0, capRise = 0;
    for (int f = 0; f < 51; ++f) { // 0.85 s
        h.frames(1);
        const float l = g->stand(left)->position().y - before[left].y;
        if (l > 0 && leftFirst < 0) leftFirst = f;
        if (g->stand(right)->position().y > before[right].y && rightFirst < 0) rightFirst = f;
        leftRise = std::max(leftRise, l);
        capRise = std::max(capRise, g->cap(capped)->position().y - capAt.y);
    }
    EXPECT_GT(leftRise, 10);
    EXPECT_GT(capRise, 10);
    EXPECT_EQ(g->cap(capped)->position(), capAt);
    EXPECT_GE(leftFirst, 0);
    EXPECT_GT(rightFirst, leftFirst);
    for (int s = 0; s < g->index(); ++s) {
        EXPECT_EQ(g->stand(s)->position(), before[s]) << s;
        const auto balls = g->standBalls(s);
        for (size_t j = 0; j < balls.size(); ++j)
            EXPECT_EQ(g->ball(balls[j])->position(), g->slotPosition(s, static_cast<int>(j))) << s;
    }
    EXPECT_EQ(h.findType<LCBallSort>(), nullptr);
}

// The burst colours stand out from the background they fly over, measured on the built art:
// the mean colour of each skin's top and bottom rows, where its gradient ends.
TEST(StandTints, BurstsStandOutOnEverySkin) {
    auto luminance = [](double r, double g, double b) {
        auto lin = [](double v) {
            v /= 255;
            return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * lin(r) + 0.7152 * lin(g) + 0.0722 * lin(b);
    };
    GameHarness h;
    for (int skin = 0; skin < 9; ++skin) {
        const colour::Image bg =
            colour::readPng(kDir / ("bg_" + std::to_string(skin + 1) + ".png"));
        ASSERT_GT(bg.height, 20);
        auto rowsMean = [&](int y0, int y1) {
            double sum[3] = {0, 0, 0};
            for (int y = y0; y < y1; ++y)
                for (int x = 0; x < bg.width; ++x)
                    for (int c = 0; c < 3; ++c)
                        sum[c] += bg.rgba[(static_cast<size_t>(y) * bg.width + x) * 4 + c];
            const double n = double(y1 - y0) * bg.width;
            return luminance(sum[0] / n, sum[1] / n, sum[2] / n);
        };
        const int band = bg.height / 20;
        const double ends[2] = {rowsMean(0, band), rowsMean(bg.height - band, bg.height)};
        for (int c = 0; c < 13; ++c) {
            const tw::Color3B t = burstTint(skin, c);
            const double l = luminance(t.r, t.g, t.b);
            for (double e : ends) {
                const double ratio = (std::max(l, e) + 0.05) / (std::min(l, e) + 0.05);
                EXPECT_GE(ratio, skin < 4 ? 2.2 : 4.0)
                    << "skin " << skin + 1 << " colour " << c + 1;
            }
        }
    }
}

TEST(StandTints, ADamagedFileOrAStoredValueOutOfRangeGivesWhite) {
    TempAssets assets;
    assets.text("stand_tints.json", R"({"caps": ["#FF0000", 7, "#12"], "bursts": "none"})");
    Harness h({1080, 1920}, assets.dir);
    EXPECT_EQ(capTint(0), (tw::Color3B{255, 0, 0}));
    EXPECT_EQ(capTint(1), tw::kWhite);
    EXPECT_EQ(capTint(2), tw::kWhite);
    EXPECT_EQ(capTint(12), tw::kWhite);
    EXPECT_EQ(burstTint(0, 0), tw::kWhite);
    for (auto [skin, colour] : {std::pair{-1, 0}, {9, 0}, {0, -1}, {0, 13}})
        EXPECT_EQ(burstTint(skin, colour), tw::kWhite) << skin << " " << colour;
    EXPECT_EQ(capTint(-1), tw::kWhite);
}
