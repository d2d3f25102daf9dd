// Every file name the game loads from its asset folder, as data. Header-only and free of engine
// types, so that the asset generator can include it without linking the game: the generator
// checks that it produced each of these names, and the game's asset list is built from them.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace assetnames {

inline constexpr int kBallStyles = 9;   // theme shop page 0
inline constexpr int kBallColours = 13; // colour index + 1 in the ball image names
inline constexpr int kStandCapacityMin = 3;
inline constexpr int kStandCapacityMax = 6;
inline constexpr int kSkins = 9; // theme shop page 1; "bg_%d.png" with skin + 1
inline constexpr int kPacks = 5;
inline constexpr int kThemePages = 2;
inline constexpr int kThemeItems = 9;
inline constexpr int kGemPrizes = 3;

// Images named once.
inline constexpr const char* kImages[] = {
    // splash and full-screen backgrounds
    "portrait-splash-screen.png",
    "portrait_splash_screen.png",
    "bg_blank.png",
    "b_lvl_bg.png",
    // game scene heads-up, both sets
    "bg_up_panel.png",
    "lvl_ui_btn.png",
    "b2_lvl_ui_btn.png",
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
    "b_hint_+3_icon.png",
    "b2_hint_+3_icon.png",
    "hoop_pop_btn.png",
    "hoop_pop_alert_btn.png",
    "tap_to_s_tex_0.png",
    "tap_to_s_tex_1.png",
    // board
    "stand_video_icon.png",
    "stand_cap.png",
    "hand_ind.png",
    // no-way-out banner, both sets
    "no_way_out_banner.png",
    "b2_no_way_out_banner.png",
    // extra-stand offer
    "unlock_tube_pop.png",
    "u_watch_now_btn.png",
    "close_button.png",
    // game mode menu
    "progress.png",
    "more_game.png",
    "rate_us_button.png",
    "ms_sound_on_button.png",
    "ms_sound_off_button.png",
    "ms_music_on_button.png",
    "ms_music_off_button.png",
    "gm_game_mode_pop.png",
    "gm_unlock_now_btn.png",
    // level select
    "b_lvl_panel.png",
    "b_lvl_back_btn.png",
    "b_lvl_theme_btn.png",
    "level_tag.png",
    "b_level_btn.png",
    "b_level_select_btn.png",
    "b_level_lock_btn.png",
    // level-complete and gift panels
    "lvl_c_pop.png",
    "lvl_c_ani.png",
    "lc_tube_fill_animationl_.png",
    "lc_poll.png",
    "poll_progress.png",
    "lc_next_btn.png",
    "h_coin_btn.png",
    "diamond_partical_0.png",
    "gift_box_down.png",
    "gift_box_gems.png",
    "gift_box_up.png",
    "free_gift_btn.png",
    "next_btn_2.png",
    "lc_moves_bg.png",
    // theme shop
    "hoop_s_pop.png",
    "hoop_s_close_btn.png",
    "h_done_btn.png",
    "h_lock_btn.png",
    "h_select_bg_btn.png",
    "h_lock_playing_btn.png",
    "h_coin_+150_video_btn.png",
    // settings popup
    "bs_setting_pop.png",
    "bs_levels_btn.png",
    "bs_sound_on_btn.png",
    "bs_sound_off_btn.png",
    "bs_home_btn.png",
    "bs_theme_btn.png",
    "bs_vibrate_on_btn.png",
    "bs_vibrate_off_btn.png",
    "alert_icon.png",
    // rate-us popup
    "rateus_pop.png",
    "later_button.png",
    "star_shadow.png",
    "star_fill.png",
    "rate_us_btn.png",
    // the stand-ins' prompts (quit, review)
    "prompt_pop.png",
    "prompt_answer_btn.png",
    "prompt_cancel_btn.png",
};

// Textures that the particle descriptions name.
inline constexpr const char* kParticleTextures[] = {
    "particle_confetti.png",
    "particle_spark.png",
    "particle_star.png",
};

inline constexpr const char* kParticleDescriptions[] = {
    "particle_texture1.plist", // stand burst, capacity 3
    "particle_texture.plist",  // stand burst, capacities 4 to 6
    "full_particle.plist",     // level-complete celebration
};

// Sound effects and music: RIFF/WAV data under the names the screens use.
inline constexpr const char* kSounds[] = {
    "Backstory.mp3",
    "pop.mp3",
    "put.mp3",
    "hint.mp3",
    "tap wood level.mp3",
    "particle.mp3",
    "level_complete.mp3",
    "collect.mp3",
    "coin go effect.mp3",
    "buy_dressup_coin.mp3",
    "pop open 2.mp3",
    "pop back.mp3",
};

inline constexpr const char* kFonts[] = {"calibrib.ttf"};

// Data the screens read: a finished stand's colours by skin and ball colour.
inline constexpr const char* kDataFiles[] = {"stand_tints.json"};

inline std::string format(const char* pattern, int a) {
    char buf[96];
    std::snprintf(buf, sizeof buf, pattern, a);
    return buf;
}

inline std::string format(const char* pattern, int a, int b) {
    char buf[96];
    std::snprintf(buf, sizeof buf, pattern, a, b);
    return buf;
}

inline std::string ballFull(int style, int colour) {
    return format("ring_%d_full_%d.png", style, colour);
}
inline std::string ballBack(int style, int colour) {
    return format("ring_%d_back_%d.png", style, colour);
}
inline std::string stand(int capacity) {
    return format("stand_%d_new.png", capacity);
}
inline std::string background(int skin) {
    return format("bg_%d.png", skin);
}
inline std::string themeItem(int page, int item) {
    return format("h_theme_%d_%d.png", page, item);
}
inline std::string themeTab(int page, int shown) {
    return format("pop_%d_icon_btn_%d.png", page, shown);
}
inline std::string themeTitle(int page) {
    return format("theme_tex_%d.png", page);
}
inline std::string themeUnlock(int page) {
    return format("h_%d_unlock_random_btn.png", page);
}
inline std::string packButton(int pack) {
    return format("bsp_m_%d.png", pack);
}
inline std::string packPlay(int pack) {
    return format("bsp_p_%d.png", pack);
}
inline std::string packLock(int pack) {
    return format("bsp_l_%d.png", pack);
}
inline std::string gemPrize(int index) {
    return format("%d_gems.png", index);
}

// The image families, expanded over their numbers.
inline std::vector<std::string> familyImages() {
    std::vector<std::string> out;
    for (int s = 1; s <= kBallStyles; ++s)
        for (int c = 1; c <= kBallColours; ++c) {
            out.push_back(ballFull(s, c));
            out.push_back(ballBack(s, c));
        }
    for (int cap = kStandCapacityMin; cap <= kStandCapacityMax; ++cap) out.push_back(stand(cap));
    for (int k = 1; k <= kSkins; ++k) out.push_back(background(k));
    for (int p = 0; p < kThemePages; ++p) {
        for (int i = 0; i < kThemeItems; ++i) out.push_back(themeItem(p, i));
        out.push_back(themeTab(p, 0));
        out.push_back(themeTab(p, 1));
        out.push_back(themeTitle(p));
        out.push_back(themeUnlock(p));
    }
    for (int p = 0; p < kPacks; ++p) {
        out.push_back(packButton(p));
        out.push_back(packPlay(p));
        out.push_back(packLock(p));
    }
    for (int g = 0; g < kGemPrizes; ++g) out.push_back(gemPrize(g));
    return out;
}

// Every asset name: images, particle textures and descriptions, sounds, fonts, data.
inline std::vector<std::string> all() {
    std::vector<std::string> out(std::begin(kImages), std::end(kImages));
    for (auto& n : familyImages()) out.push_back(n);
    for (const char* n : kParticleTextures) out.emplace_back(n);
    for (const char* n : kParticleDescriptions) out.emplace_back(n);
    for (const char* n : kSounds) out.emplace_back(n);
    for (const char* n : kFonts) out.emplace_back(n);
    for (const char* n : kDataFiles) out.emplace_back(n);
    return out;
}

} // namespace assetnames
