// The built asset folder holds every file the game names, in a form the back end can load and
// at the sizes the layouts rely on.
#include "app/AssetList.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// Every asset name is joined to this root, including names that carry a "2x/" or "3x/" prefix for
// the larger twins.
const fs::path kDir = TINTWELL_TEST_ASSET_DIR;

// Reads the whole file in binary mode, so no byte is altered by line-ending translation. A file
// that cannot be opened gives an empty string, which the size checks in the callers then reject.
std::string readFile(const std::string& name) {
    std::ifstream in(kDir / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool endsWith(const std::string& s, const std::string& tail) {
    // The length test must come first: with a tail longer than s, the unsigned subtraction would
    // wrap and compare would throw.
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// Each byte goes through uint8_t because char may be signed, and a byte of 0x80 or more would
// otherwise smear its sign over the higher bits. The bytes 00 00 01 80 give 384. The caller must
// make sure that at + 3 is inside the string.
uint32_t be32(const std::string& s, size_t at) {
    return (uint32_t(uint8_t(s[at])) << 24) | (uint32_t(uint8_t(s[at + 1])) << 16) |
           (uint32_t(uint8_t(s[at + 2])) << 8) | uint32_t(uint8_t(s[at + 3]));
}
uint32_t le32(const std::string& s, size_t at) {
    return uint32_t(uint8_t(s[at])) | (uint32_t(uint8_t(s[at + 1])) << 8) |
           (uint32_t(uint8_t(s[at + 2])) << 16) | (uint32_t(uint8_t(s[at + 3])) << 24);
}
uint16_t le16(const std::string& s, size_t at) {
    return uint16_t(uint8_t(s[at]) | (uint8_t(s[at + 1]) << 8));
}

struct Size {
    int w = 0, h = 0;
};

// Width and height from the PNG signature and IHDR chunk; {0, 0} when the header is broken.
Size pngSize(const std::string& name) {
    std::string d = readFile(name);
    static const std::string sig("\x89PNG\r\n\x1a\n", 8);
    // 33 bytes are the 8-byte signature plus a complete IHDR chunk: 4 of length, 4 of type, 13 of
    // data and 4 of checksum. The type therefore sits at 12, the width at 16 and the height at 20.
    if (d.size() < 33 || d.compare(0, 8, sig) != 0 || d.compare(12, 4, "IHDR") != 0) return {};
    return {int(be32(d, 16)), int(be32(d, 20))};
}

// Only ok tells whether the rest can be used: a rejected file may still have its format fields
// filled in, while seconds stays 0.
struct Wav {
    bool ok = false;
    int rate = 0, channels = 0, bits = 0;
    double seconds = 0;
};

// Walks the RIFF chunks from offset 12 instead of assuming a fixed 44-byte header, so extra chunks
// before or between the format and the samples do no harm.
Wav readWav(const std::string& name) {
    std::string d = readFile(name);
    Wav w;
    if (d.size() < 12 || d.compare(0, 4, "RIFF") != 0 || d.compare(8, 4, "WAVE") != 0) return w;
    size_t at = 12;
    uint32_t dataBytes = 0;
    bool fmt = false, data = false;
    while (at + 8 <= d.size()) {
        std::string id = d.substr(at, 4);
        uint32_t len = le32(d, at + 4);
        // The fields read here end 24 bytes past the chunk start, 8 of header and 16 of format, so
        // a chunk cut short by the end of the file is passed over.
        if (id == "fmt " && at + 24 <= d.size()) {
            fmt = le16(d, at + 8) == 1; // PCM
            w.channels = le16(d, at + 10);
            w.rate = int(le32(d, at + 12));
            w.bits = le16(d, at + 22);
        } else if (id == "data") {
            // A data chunk that claims more bytes than the file holds marks a truncated file,
            // which leaves ok false.
            data = at + 8 + len <= d.size();
            dataBytes = len;
        }
        // Chunks are padded to an even length and the pad byte is not counted in len: a length of
        // 5 moves on by 8 + 5 + 1 = 14.
        at += 8 + len + (len & 1);
    }
    w.ok = fmt && data && dataBytes > 0 && w.channels > 0 && w.bits == 16;
    // The 2 is the bytes in a 16-bit sample, which the check on bits has just ensured. At 22050 Hz
    // mono, 44100 data bytes last one second.
    if (w.ok) w.seconds = double(dataBytes) / (w.rate * w.channels * 2);
    return w;
}

std::vector<std::string> withSuffix(const std::string& suffix) {
    std::vector<std::string> out;
    for (auto& n : allAssetNames())
        if (endsWith(n, suffix)) out.push_back(n);
    return out;
}

// The pattern must hold exactly one %d here and two in the overload below. Results longer than 63
// characters would be cut.
std::string fmt(const char* pattern, int a) {
    char buf[64];
    std::snprintf(buf, sizeof buf, pattern, a);
    return buf;
}
std::string fmt(const char* pattern, int a, int b) {
    char buf[64];
    std::snprintf(buf, sizeof buf, pattern, a, b);
    return buf;
}

} // namespace

TEST(AssetList, NamesAreUniqueAndCoverTheFamilies) {
    auto names = allAssetNames();
    std::set<std::string> set(names.begin(), names.end());
    // The set drops repeats, so its size falls below the list's as soon as one name occurs twice.
    EXPECT_EQ(set.size(), names.size()) << "a name is listed twice";
    std::vector<std::string> expected = {"calibrib.ttf",
                                         "Backstory.mp3",
                                         "tap wood level.mp3",
                                         "full_particle.plist",
                                         "particle_texture.plist",
                                         "particle_texture1.plist",
                                         "bg_blank.png",
                                         "portrait-splash-screen.png",
                                         "portrait_splash_screen.png",
                                         "b2_undo_video_btn.png",
                                         "b_hint_+3_icon.png"};
    for (int s = 1; s <= 9; ++s)
        for (int c = 1; c <= 13; ++c) {
            expected.push_back(fmt("ring_%d_full_%d.png", s, c));
            expected.push_back(fmt("ring_%d_back_%d.png", s, c));
        }
    for (int cap = 3; cap <= 6; ++cap) expected.push_back(fmt("stand_%d_new.png", cap));
    for (int k = 1; k <= 9; ++k) expected.push_back(fmt("bg_%d.png", k));
    for (int p = 0; p < 2; ++p) {
        for (int i = 0; i < 9; ++i) expected.push_back(fmt("h_theme_%d_%d.png", p, i));
        expected.push_back(fmt("pop_%d_icon_btn_%d.png", p, 0));
        expected.push_back(fmt("pop_%d_icon_btn_%d.png", p, 1));
        expected.push_back(fmt("h_%d_unlock_random_btn.png", p));
        expected.push_back(fmt("theme_tex_%d.png", p));
    }
    for (int p = 0; p < 5; ++p)
        for (const char* f : {"bsp_m_%d.png", "bsp_p_%d.png", "bsp_l_%d.png"})
            expected.push_back(fmt(f, p));
    for (int g = 0; g < 3; ++g) expected.push_back(fmt("%d_gems.png", g));
    // The check runs one way: the list may hold names beyond the expected ones, but may not lack
    // any of these.
    for (auto& n : expected) EXPECT_TRUE(set.count(n)) << n << " is not in the asset list";
}

TEST(AssetFolder, HoldsEveryListedName) {
    std::vector<std::string> missing;
    for (auto& n : allAssetNames()) {
        std::error_code ec;
        // The error_code overloads report a missing file through their result instead of throwing,
        // so the loop goes on and collects every absent or empty file.
        if (!fs::is_regular_file(kDir / n, ec) || fs::file_size(kDir / n, ec) == 0)
            missing.push_back(n);
    }
    // The message is evaluated only when the expectation fails, so front() is never called on an
    // empty vector.
    EXPECT_TRUE(missing.empty()) << missing.size() << " missing, first: " << missing.front();
}

TEST(AssetFolder, ImagesHaveValidPngHeaders) {
    for (auto& n : withSuffix(".png")) {
        Size s = pngSize(n);
        EXPECT_GT(s.w, 0) << n;
        EXPECT_GT(s.h, 0) << n;
    }
}

TEST(AssetFolder, EveryImageHasTwinsAtTwiceAndThreeTimesItsPixels) {
    int images = 0;
    // The iterator does not descend into subfolders, so the twins are not taken for base images.
    // It also picks up images in the folder that the asset list does not name.
    for (const auto& entry : fs::directory_iterator(kDir)) {
        std::string n = entry.path().filename().string();
        if (!endsWith(n, ".png")) continue;
        ++images;
        Size one = pngSize(n);
        for (int k : {2, 3}) {
            Size twin = pngSize(std::to_string(k) + "x/" + n);
            EXPECT_TRUE(twin.w == k * one.w && twin.h == k * one.h)
                << k << "x/" << n << " is " << twin.w << "x" << twin.h << ", " << n << " is "
                << one.w << "x" << one.h;
        }
    }
    // Without this count, an empty folder would pass because the loop had nothing to check.
    EXPECT_GE(images, static_cast<int>(withSuffix(".png").size()));
}

TEST(AssetFolder, FullScreenPicturesCoverEveryScreenClass) {
    // Full screens squeeze their layer by 0.76 (phone) or 0.63 (tall phone) and stretch their
    // background by the factor of their screen; the picture must still reach both edges.
    struct Case {
        std::string name;
        double phoneStretch, tallStretch;
    };
    std::vector<Case> cases = {{"b_lvl_bg.png", 1.02, 1.23},
                               {"portrait-splash-screen.png", 1.35, 1.6}};
    for (int k = 1; k <= 9; ++k) cases.push_back({fmt("bg_%d.png", k), 1.02, 1.22});
    for (auto& c : cases) {
        Size s = pngSize(c.name);
        EXPECT_GE(s.w, 768) << c.name;
        // For the bg pictures this asks for a height of at least 1321 (1024 / (1.02 * 0.76)), and
        // the tall case below raises it to 1333 (1024 / (1.22 * 0.63)).
        EXPECT_GE(s.h * c.phoneStretch * 0.76, 1024.0) << c.name;
        EXPECT_GE(s.h * c.tallStretch * 0.63, 1024.0) << c.name;
    }
    // The dimmer, scaled 2 inside a squeezed layer, covers the tallest screen too.
    Size dim = pngSize("bg_blank.png");
    EXPECT_GE(2 * dim.w, 768);
    // Together these need a picture at least 384 wide and 813 high.
    EXPECT_GE(2 * dim.h * 0.63, 1024.0);
}

TEST(AssetFolder, BoardPiecesMatchTheirLayouts) {
    // Balls: one size for every style and colour, at most one slot step (40) across.
    Size ball = pngSize("ring_1_full_1.png");
    EXPECT_EQ(ball.w, ball.h);
    EXPECT_GE(ball.w, 36);
    EXPECT_LE(ball.w, 40);
    for (int s = 1; s <= 9; ++s)
        for (int c = 1; c <= 13; ++c) {
            for (const char* f : {"ring_%d_full_%d.png", "ring_%d_back_%d.png"}) {
                Size z = pngSize(fmt(f, s, c));
                EXPECT_TRUE(z.w == ball.w && z.h == ball.h) << fmt(f, s, c);
            }
        }
    // Stands: about 110 wide and tall enough for their balls with the anchor 13 % up.
    for (int cap = 3; cap <= 6; ++cap) {
        Size z = pngSize(fmt("stand_%d_new.png", cap));
        EXPECT_GE(z.w, 100) << cap;
        EXPECT_LE(z.w, 128) << cap; // six stands in a row are 128 apart
        // The height above the anchor is 40 per ball plus 40 spare, and that is 87 % of the
        // picture. Three balls give 160 / 0.87 = 183.9, six give 280 / 0.87 = 321.8.
        EXPECT_NEAR(z.h, (40.0 * cap + 40) / 0.87, 3.0) << cap;
    }
}

TEST(AssetFolder, GridPiecesFitTheirSteps) {
    // Level faces: one size, five columns 143.6 apart, and a list height of 54.6, 65.5 or 76.4
    // faces that leaves as much room above the first row as below the last (about 119).
    Size face = pngSize("b_level_lock_btn.png");
    for (const char* n : {"b_level_btn.png", "b_level_select_btn.png"}) {
        Size z = pngSize(n);
        EXPECT_TRUE(z.w == face.w && z.h == face.h) << n;
    }
    // 143 is the largest whole width that still fits the 143.6 column step without overlap.
    EXPECT_LE(face.w, 143);
    EXPECT_NEAR(face.h, 119, 2);
    // Theme shop cells are 230 apart across and 220 down.
    for (const char* n :
         {"h_done_btn.png", "h_lock_btn.png", "h_select_bg_btn.png", "h_lock_playing_btn.png"}) {
        Size z = pngSize(n);
        EXPECT_LE(z.w, 230) << n;
        EXPECT_LE(z.h, 220) << n;
    }
    // This cell was held to 230 by 220 in the loop above, so pictures that fit inside it fit the
    // grid steps too.
    Size cell = pngSize("h_done_btn.png");
    for (int p = 0; p < 2; ++p)
        for (int i = 0; i < 9; ++i) {
            Size z = pngSize(fmt("h_theme_%d_%d.png", p, i));
            EXPECT_LE(z.w, cell.w) << p << " " << i;
            EXPECT_LE(z.h, cell.h) << p << " " << i;
        }
    // Pack buttons carry their label's right edge at x 450 and are 185 apart.
    for (int p = 0; p < 5; ++p) {
        Size z = pngSize(fmt("bsp_m_%d.png", p));
        // The label's right edge has to fall inside the button, and the height limit below keeps
        // neighbouring buttons from overlapping.
        EXPECT_GT(z.w, 450) << p;
        EXPECT_LE(z.w, 768) << p;
        EXPECT_LE(z.h, 185) << p;
    }
    // The undo counter is a child of the button at (90, 43).
    for (const char* n : {"b_undo_btn.png", "b2_undo_btn.png"}) {
        Size z = pngSize(n);
        EXPECT_GT(z.w, 90) << n;
        EXPECT_GT(z.h, 43) << n;
    }
}

TEST(AssetFolder, SoundsAreRiffWavePcm) {
    // The names end in .mp3, but the content has to be WAVE data, so the header is checked and the
    // extension is not relied on.
    for (auto& n : withSuffix(".mp3")) {
        Wav w = readWav(n);
        // A fatal check, since the rate and length tested below mean nothing for a file that was
        // rejected.
        ASSERT_TRUE(w.ok) << n;
        EXPECT_TRUE(w.rate == 22050 || w.rate == 44100) << n;
        if (n == "Backstory.mp3") {
            EXPECT_GE(w.seconds, 20) << n;
            EXPECT_LE(w.seconds, 40) << n;
        } else {
            EXPECT_LE(w.seconds, 3) << n << ": effects are short";
        }
    }
}

TEST(AssetFolder, ParticleDescriptionsParseAndNameABuiltTexture) {
    auto names = allAssetNames();
    for (auto& n : withSuffix(".plist")) {
        // With exceptions turned off, malformed text yields a discarded value, which is not an
        // object and so fails the next check with the file's name.
        auto j = nlohmann::json::parse(readFile(n), nullptr, false);
        ASSERT_TRUE(j.is_object()) << n;
        ASSERT_TRUE(j.contains("texture") && j["texture"].is_string()) << n;
        std::string tex = j["texture"];
        // The texture must be in the asset list and also have a readable PNG header; either one
        // alone would not show that it can be loaded.
        EXPECT_NE(std::find(names.begin(), names.end(), tex), names.end()) << n << ": " << tex;
        EXPECT_GT(pngSize(tex).w, 0) << n << ": " << tex;
        // These keys are optional: one that is absent passes, and one that is present must have
        // the right type or element count.
        for (const char* key : {"duration", "emissionRate", "life", "speed", "startSize"})
            if (j.contains(key)) {
                EXPECT_TRUE(j[key].is_number()) << n << ": " << key;
            }
        for (const char* key : {"gravity", "posVar"})
            if (j.contains(key)) {
                EXPECT_TRUE(j[key].is_array() && j[key].size() == 2) << n << ": " << key;
            }
        for (const char* key : {"startColor", "endColor"})
            if (j.contains(key)) {
                EXPECT_TRUE(j[key].is_array() && j[key].size() == 4) << n << ": " << key;
            }
    }
}

TEST(AssetFolder, FontIsATrueTypeFile) {
    std::string d = readFile("calibrib.ttf");
    ASSERT_GE(d.size(), 4u);
    // The explicit length is needed because the tag begins with a zero byte, at which a plain
    // literal would end as an empty string.
    EXPECT_EQ(d.substr(0, 4), std::string("\0\1\0\0", 4));
}
