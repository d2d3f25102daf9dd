// Nothing covers a button: every screen is walked in both screen classes, and no button's
// drawn picture (its image's opaque part, where the screen puts it) overlaps another button of
// the same screen or popup, nor a counter drawn over it, except where the screens' own
// positions put two of them on top of each other; and the end-of-level panels' moves line meets
// nothing else the panel draws.
#include "ColourVision.h"
#include "GameHarness.h"
#include "app/ScreenFit.h"
#include "engine/Particles.h"
#include "menus/LBallSort.h"
#include "menus/LMBallSort.h"
#include "popups/RateUsPopup.h"
#include "puzzle/BallSortDemo.h"
#include "rewards/LCBallSort.h"
#include "rewards/LCBallSortGift.h"
#include "rewards/Theme.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using tw::Rect;

const std::filesystem::path kDir = TINTWELL_TEST_ASSET_DIR;

// Images the player presses, and counters that show a number; "%" stands for any digits.
const char* const kButtons[] = {"bsp_m_%.png",
                                "more_game.png",
                                "rate_us_button.png",
                                "ms_sound_on_button.png",
                                "ms_sound_off_button.png",
                                "ms_music_on_button.png",
                                "ms_music_off_button.png",
                                "gm_unlock_now_btn.png",
                                "close_button.png",
                                "b_lvl_back_btn.png",
                                "b_lvl_theme_btn.png",
                                "b_level_btn.png",
                                "b_level_select_btn.png",
                                "b_level_lock_btn.png",
                                "b_setting_btn.png",
                                "b2_setting_btn.png",
                                "b_suffle_btn.png",
                                "b2_suffle_btn.png",
                                "b_undo_btn.png",
                                "b2_undo_btn.png",
                                "undo_video_btn.png",
                                "b2_undo_video_btn.png",
                                "skip_lvl_btn.png",
                                "b2_skip_lvl_btn.png",
                                "hoop_pop_btn.png",
                                "u_watch_now_btn.png",
                                "bs_levels_btn.png",
                                "bs_home_btn.png",
                                "bs_theme_btn.png",
                                "bs_sound_on_btn.png",
                                "bs_sound_off_btn.png",
                                "bs_vibrate_on_btn.png",
                                "bs_vibrate_off_btn.png",
                                "rate_us_btn.png",
                                "later_button.png",
                                "lc_next_btn.png",
                                "next_btn_2.png",
                                "free_gift_btn.png",
                                "hoop_s_close_btn.png",
                                "pop_%_icon_btn_%.png",
                                "h_done_btn.png",
                                "h_coin_+150_video_btn.png",
                                "h_%_unlock_random_btn.png"};
const char* const kCounters[] = {"h_coin_btn.png", "lvl_ui_btn.png", "b2_lvl_ui_btn.png",
                                 "lc_moves_bg.png"};

bool matches(const std::string& name, const std::string& pattern) {
    size_t n = 0;
    for (size_t p = 0; p < pattern.size(); ++p) {
        if (pattern[p] == '%') {
            size_t from = n;
            while (n < name.size() && std::isdigit(static_cast<unsigned char>(name[n]))) ++n;
            if (n == from) return false;
        } else if (n >= name.size() || name[n++] != pattern[p]) {
            return false;
        }
    }
    return n == name.size();
}

template <size_t N> bool inList(const std::string& name, const char* const (&list)[N]) {
    return std::any_of(std::begin(list), std::end(list),
                       [&](const char* p) { return matches(name, p); });
}

// The part of an image that is drawn (alpha at least one half), as fractions of its size with
// y up: soft shadows and the canvas margin around a picture do not count.
Rect opaqueShare(const std::string& image) {
    static std::map<std::string, Rect> cache;
    auto it = cache.find(image);
    if (it != cache.end()) return it->second;
    colour::Image img = colour::readPng(kDir / image);
    int x0 = img.width, y0 = img.height, x1 = -1, y1 = -1;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x)
            if (img.rgba[(static_cast<size_t>(y) * img.width + x) * 4 + 3] >= 128) {
                x0 = std::min(x0, x), y0 = std::min(y0, y);
                x1 = std::max(x1, x + 1), y1 = std::max(y1, y + 1);
            }
    Rect share = x1 < 0 ? Rect{}
                        : Rect(float(x0) / img.width, 1 - float(y1) / img.height,
                               float(x1 - x0) / img.width, float(y1 - y0) / img.height);
    return cache[image] = share;
}

bool shown(const tw::Node* n) {
    for (; n; n = n->parent())
        if (!n->isVisible() || n->opacity() == 0) return false;
    return true;
}

struct Drawn {
    std::string image;
    Rect box;
    int depth = 0; // how many dimmers are drawn below it: a popup covers what lies under its own
};

// Where the node's picture is drawn on the screen, in design units.
Drawn drawnBox(const tw::Node* n) {
    Rect world = n->worldBoundingBox(), share = opaqueShare(n->describe());
    return {n->describe(), Rect(world.minX() + share.minX() * world.width(),
                                world.minY() + share.minY() * world.height(),
                                share.width() * world.width(), share.height() * world.height())};
}

// How far two boxes cut into each other, in the smaller of the two directions.
float overlap(const Rect& a, const Rect& b) {
    float w = std::min(a.maxX(), b.maxX()) - std::max(a.minX(), b.minX());
    float h = std::min(a.maxY(), b.maxY()) - std::max(a.minY(), b.minY());
    return std::min(w, h);
}

// Pairs the screens' own positions stack on each other on phones (frames under 1.93 times as
// tall as wide): the panels' and the shop's coin counter at (690, 1143) against the heads-up button
// column at x 688 to 708 on the heads-up row at y 1120 to 1130, whatever the images' sizes.
const std::set<std::pair<std::string, std::string>> kPhoneStacked = {
    {"h_coin_btn.png", "skip_lvl_btn.png"},
    {"h_coin_btn.png", "b2_skip_lvl_btn.png"},
    {"h_coin_btn.png", "hoop_pop_btn.png"},
    {"h_coin_btn.png", "b_lvl_theme_btn.png"},
};

struct Walk {
    explicit Walk(tw::Size frame) : h(frame), tall(isTallPhoneFrame(frame)) {}

    // Every button and counter on screen now, checked pairwise; `showing` is an image of the
    // screen or popup that must be up.
    void check(const std::string& where, const std::string& showing) {
        EXPECT_NE(h.find([&](tw::Node* n) { return n->describe() == showing && shown(n); }),
                  nullptr)
            << where << ": " << showing << " is not shown";
        std::vector<Drawn> buttons, counters;
        int depth = 0;
        for (tw::Node* n : h.director().nodesInDrawOrder()) {
            std::string image = n->describe();
            if (image == "bg_blank.png" && shown(n)) ++depth;
            bool button = inList(image, kButtons), counter = !button && inList(image, kCounters);
            if (!(button || counter) || !shown(n)) continue;
            Drawn d = drawnBox(n);
            d.depth = depth;
            if (d.box.width() < 1 || d.box.height() < 1) continue;
            (button ? buttons : counters).push_back(d);
        }
        ++checked;
        auto report = [&](const Drawn& a, const Drawn& b) {
            float cut = overlap(a.box, b.box);
            if (cut <= 0.5f) return;
            auto key = std::minmax(a.image, b.image);
            if (!tall && (kPhoneStacked.count({key.first, key.second}) ||
                          kPhoneStacked.count({key.second, key.first})))
                return;
            ADD_FAILURE() << (tall ? "tall phone, " : "phone, ") << where << ": " << a.image
                          << " and " << b.image << " overlap by " << cut;
        };
        // Buttons of one screen or popup against each other; a counter against every button it
        // is drawn over, since the heads-up row shows through a popup's dimmer.
        for (size_t i = 0; i < buttons.size(); ++i) {
            for (size_t j = i + 1; j < buttons.size(); ++j)
                if (buttons[i].depth == buttons[j].depth) report(buttons[i], buttons[j]);
            for (const Drawn& c : counters)
                if (buttons[i].depth <= c.depth) report(buttons[i], c);
        }
    }
    void tapImage(const std::string& image) {
        tw::Node* n = h.byImage(image);
        ASSERT_NE(n, nullptr) << image;
        h.tap(n);
    }
    void run(std::unique_ptr<tw::Scene> scene, double settle) {
        if (h.scene())
            h.director().replaceScene(std::move(scene));
        else
            h.director().runWithScene(std::move(scene));
        h.frames(1);
        h.advance(settle);
    }

    GameHarness h;
    bool tall;
    int checked = 0;
};

struct Classes : ::testing::TestWithParam<tw::Size> {};

} // namespace

TEST_P(Classes, MenusAndTheShopKeepButtonsApart) {
    Walk w(GetParam());
    w.h.store->setInt(keys::gCoin, 500);
    w.run(LMBallSort::scene(), 4);
    w.check("game mode menu", "bsp_m_0.png");
    w.tapImage("bsp_m_3.png");
    w.h.advance(1.5);
    w.check("game mode menu, unlock popup", "gm_unlock_now_btn.png");

    w.h.store->setInt(keys::gTWCrntLvl(0), 12);
    w.run(LBallSort::scene(), 2);
    w.check("level select", "b_lvl_back_btn.png");
    w.h.tap(w.h.findType<LBallSort>()->themeButton());
    w.h.advance(1.5);
    w.check("level select, theme shop", "pop_0_icon_btn_1.png");
    w.tapImage("pop_1_icon_btn_0.png");
    w.h.advance(1.5);
    w.check("level select, theme shop, skin page", "pop_1_icon_btn_1.png");

    w.run(BallSortDemo::scene(), 1);
    w.check("tutorial", "hand_ind.png");
    EXPECT_EQ(w.checked, 6);
}

TEST_P(Classes, TheGameSceneAndItsPopupsKeepButtonsApart) {
    for (int skin : {0, 5}) {
        Walk w(GetParam());
        w.h.store->setInt(keys::globleSkin, skin);
        gameState().flgSkin = skin;
        BallSortMix* game = w.h.open(0, 12);
        w.check("level before the first tap", "hoop_pop_btn.png");
        w.h.tap(game->themeButton());
        w.h.advance(1.5);
        w.check("level, theme shop", "hoop_s_close_btn.png");
        w.h.tap(w.h.findType<Theme>()->closeButton());
        w.h.advance(1);

        w.h.start();
        w.check("level", skin ? "b2_setting_btn.png" : "b_setting_btn.png");
        w.h.tap(game->settingsButton());
        w.h.advance(1.2);
        w.check("level, settings popup", "bs_home_btn.png");
        w.h.back();
        w.h.advance(1);

        w.h.tap(game->stand(game->index() - 1)); // the locked spare stand
        w.h.advance(1);
        w.check("level, extra-stand offer", "u_watch_now_btn.png");
        EXPECT_EQ(w.checked, 5);
    }
}

// The moves line on its plate meets nothing else the panel draws: not its board, labels, box,
// pole or tube, nor a button or the coin counter, and it stays on the screen.
void expectMovesLineClear(Walk& w, const tw::Node* panel, const std::string& where) {
    const tw::Node* plate = w.h.byImage("lc_moves_bg.png");
    ASSERT_NE(plate, nullptr) << where;
    ASSERT_TRUE(shown(plate)) << where;
    const Rect line = drawnBox(plate).box;
    EXPECT_GE(line.minY(), 0) << where;
    EXPECT_GE(line.minX(), 0) << where;
    EXPECT_LE(line.maxX(), 768) << where;
    const std::set<std::string> behind = {"bg_blank.png", "lvl_c_ani.png"}; // dimmers, shine
    for (tw::Node* n : w.h.findAll([&](tw::Node* n) {
             for (const tw::Node* p = n; p; p = p->parent())
                 if (p == plate) return false;
             for (const tw::Node* p = n->parent(); p; p = p->parent())
                 if (p == panel) return true;
             return false;
         })) {
        if (!shown(n) || behind.count(n->describe()) || dynamic_cast<tw::ParticleSystem*>(n))
            continue;
        const Rect box = dynamic_cast<tw::Label*>(n) ? n->worldBoundingBox() : drawnBox(n).box;
        if (box.width() < 1 || box.height() < 1) continue;
        EXPECT_LE(overlap(line, box), 0.5f) << (w.tall ? "tall phone, " : "phone, ") << where
                                            << ": the moves line meets " << n->describe();
    }
}

TEST_P(Classes, TheEndOfLevelPanelsKeepButtonsApart) {
    struct Case {
        const char* name;
        int level;
        bool gift;
    };
    for (Case c : {Case{"level-complete panel", 1, false}, Case{"tenth-level panel", 9, false},
                   Case{"gift panel", 3, true}}) {
        Walk w(GetParam());
        BallSortMix* game = w.h.open(0, c.level);
        w.h.start();
        // The widest line a player is likely to see.
        gameState().solvedMoves = 999;
        tw::Node* panel =
            c.gift ? static_cast<tw::Node*>(game->addChild(LCBallSortGift::create(), 1000))
                   : game->addChild(LCBallSort::create(), 1000);
        w.h.advance(2);
        w.check(c.name, c.gift ? "free_gift_btn.png" : "lc_next_btn.png");
        expectMovesLineClear(w, panel, c.name);
        if (!c.gift) {
            game->addChild(RateUsPopup::create(), 2000);
            w.h.advance(1);
            w.check(std::string(c.name) + ", rate-us popup", "later_button.png");
        }
    }
}

TEST_P(Classes, TheRisingPrizeClearsTheGemsInTheOpenBox) {
    for (int gem = 0; gem < 3; ++gem) {
        Walk w(GetParam());
        tw::seedRandom(1);
        BallSortMix* game = w.h.open(0, 3 + 4 * gem);
        w.h.start();
        LCBallSortGift* p = nullptr;
        // Panels until one holds this prize (the gem index is drawn at random).
        for (int tries = 0; tries < 40 && (!p || p->gemIndex() != gem); ++tries) {
            if (p) p->removeFromParent();
            w.h.frames(1);
            p = game->addChild(LCBallSortGift::create(), 1000);
        }
        ASSERT_EQ(p->gemIndex(), gem);
        w.h.videoWatched();
        w.h.advance(1.9);
        w.h.tap(p->freeGiftButton());
        w.h.advance(0.5 + 1.05); // the video, then the prize's wait and rise
        Drawn prize = drawnBox(p->prize()), gems = drawnBox(p->gemBed());
        EXPECT_GT(p->prize()->scale(), 0.99f);
        EXPECT_LE(overlap(prize.box, gems.box), 0.5f)
            << prize.image << " at " << prize.box.minY() << ".." << prize.box.maxY()
            << ", the gems at " << gems.box.minY() << ".." << gems.box.maxY();
    }
}

TEST_P(Classes, NotEnoughDiamondsStaysInsideTheShopsBoard) {
    Walk w(GetParam());
    w.h.store->setInt(keys::gCoin, 20);
    BallSortMix* game = w.h.open(0, 12);
    w.h.tap(game->themeButton());
    w.h.advance(1.5);
    Theme* shop = w.h.findType<Theme>();
    ASSERT_NE(shop, nullptr);
    for (int page : {0, 1}) {
        if (page == 1) {
            w.tapImage("pop_1_icon_btn_0.png");
            w.h.advance(1.5);
        }
        w.tapImage(page ? "h_1_unlock_random_btn.png" : "h_0_unlock_random_btn.png");
        w.h.advance(0.75);
        ASSERT_GT(shop->notEnoughLabel()->opacity(), 0);
        // Inside the board's rim, which is 15 units wide with its inner line.
        Rect board = drawnBox(shop->board()).box,
             label = shop->notEnoughLabel()->worldBoundingBox();
        EXPECT_GE(label.minX(), board.minX() + 15) << page;
        EXPECT_LE(label.maxX(), board.maxX() - 15) << page;
        EXPECT_GE(label.minY(), board.minY() + 15) << page;
        w.h.advance(2);
    }
}

INSTANTIATE_TEST_SUITE_P(Overlaps, Classes,
                         ::testing::Values(tw::Size{1080, 1920}, tw::Size{1080, 2340}),
                         [](const auto& info) {
                             return isTallPhoneFrame(info.param) ? "TallPhone" : "Phone";
                         });
