// Particle systems: emission over a duration, reset and stop, rendering, and descriptions that
// are missing or broken.
#include "Harness.h"
#include "WidgetKit.h"

#include "engine/Particles.h"
#include "engine/Random.h"

#include <gtest/gtest.h>

using namespace tw;

namespace {
// 100 particles a second for 0.5 s, each living exactly 1 s.
constexpr const char* kStream = R"({"texture": "spark.png", "maxParticles": 200, "duration": 0.5,
    "emissionRate": 100, "life": 1, "speed": 60, "speedVar": 20, "angleVar": 180,
    "gravity": [0, -50], "startSize": 20, "endSize": 4, "startColor": [1, 0.5, 0, 1],
    "endColor": [1, 1, 1, 0], "startSpinVar": 90})";

struct ParticleAssets : TempAssets {
    ParticleAssets() {
        png("spark.png", 16, 16);
        text("stream.json", kStream);
        // Lives lie between 0.3 s and 0.7 s, so the whole burst is gone after one second.
        text("burst.json", R"({"texture": "spark.png", "maxParticles": 30, "duration": 0,
                               "life": 0.5, "lifeVar": 0.2})");
        // At 1000 a second the cap of 20 is reached almost at once, and with a life of 10 s none
        // dies during the test. Only the cap can keep the count at 20.
        text("forever.json", R"({"texture": "spark.png", "maxParticles": 20, "duration": -1,
                                 "emissionRate": 1000, "life": 10})");
        text("garbage.json", "{\"maxParticles\": 10, \"life\": ");
        // Valid JSON, but a list where an object is needed, so parsing succeeds and the loading
        // still has to fail.
        text("array.json", "[1, 2, 3]");
        text("wrongtypes.json", R"({"texture": 7, "maxParticles": "lots", "duration": 0,
                                    "life": -3, "startColor": "red", "additive": 1})");
    }
};

struct Particles : ::testing::Test {
    // Must stay declared before the harness: members are built in this order, and the harness is
    // given the directory whose files this one writes.
    ParticleAssets assets;
    Harness h{{1080, 1920}, assets.dir};
    Scene* scene = nullptr;
    void SetUp() override {
        auto s = create<Scene>();
        // Taken before the move, which hands the scene over to the director and leaves the local
        // pointer empty.
        scene = s.get();
        h.director().runWithScene(std::move(s));
    }
    ParticleSystem* add(const std::string& file) {
        return scene->addChild(ParticleSystem::create(file));
    }
};
} // namespace

TEST_F(Particles, EmitsForItsDurationAndThenRunsOut) {
    ParticleSystem* p = add("stream.json");
    ASSERT_TRUE(p->isLoaded());
    EXPECT_TRUE(p->isActive()); // a new system starts emitting
    h.advance(0.25);
    // 100 a second for 0.25 s gives 25. The tolerance of 1 allows for how the emission falls on
    // whole frames.
    EXPECT_NEAR(static_cast<int>(p->particleCount()), 25, 1);
    h.advance(0.25);
    EXPECT_FALSE(p->isActive());
    EXPECT_NEAR(static_cast<int>(p->particleCount()), 50, 1);
    // At 1.1 s the particles born in the first 0.1 s have passed their life of 1 s, and about 40
    // of the 50 are left.
    h.advance(0.6); // the first ones have died, the last ones live on
    EXPECT_GT(p->particleCount(), 0u);
    EXPECT_LT(p->particleCount(), 50u);
    // At 1.6 s even the last one, born at 0.5 s, has been dead for 0.1 s.
    h.advance(0.5);
    EXPECT_EQ(p->particleCount(), 0u);
}

TEST_F(Particles, ResetRestartsAndStopLetsTheLivingFadeOut) {
    ParticleSystem* p = add("stream.json");
    h.advance(1.6);
    EXPECT_EQ(p->particleCount(), 0u);
    p->resetSystem();
    EXPECT_TRUE(p->isActive());
    h.advance(0.2);
    size_t living = p->particleCount();
    EXPECT_GT(living, 0u);
    p->stopSystem();
    EXPECT_FALSE(p->isActive());
    h.frames(1);
    EXPECT_LE(p->particleCount(), living); // nothing new
    // The living are now between about 0.5 s and 0.7 s old, so none may have gone yet.
    h.advance(0.5);
    EXPECT_GT(p->particleCount(), 0u); // 1 s of life not yet over
    h.advance(0.6);
    EXPECT_EQ(p->particleCount(), 0u);

    // Stopped at once after creation, as the game's stand emitters are: nothing ever shows.
    ParticleSystem* quiet = add("stream.json");
    // No frame has run since the creation, so there was no chance to emit anything before the
    // stop.
    quiet->stopSystem();
    h.advance(1);
    EXPECT_EQ(quiet->particleCount(), 0u);
}

TEST_F(Particles, ZeroDurationIsOneBurstAndTheCapHolds) {
    ParticleSystem* burst = add("burst.json");
    h.frames(1);
    EXPECT_EQ(burst->particleCount(), 30u);
    EXPECT_FALSE(burst->isActive());
    h.advance(1);
    EXPECT_EQ(burst->particleCount(), 0u);

    ParticleSystem* forever = add("forever.json");
    h.advance(3);
    EXPECT_TRUE(forever->isActive());
    EXPECT_EQ(forever->particleCount(), 20u);
}

TEST_F(Particles, DrawsEachParticleAsItsTextureWithItsTint) {
    ParticleSystem* p = add("stream.json");
    p->setPosition(384, 512);
    h.frames(1);
    ASSERT_GT(p->particleCount(), 0u);
    RecordingRenderer r;
    h.director().draw(r);
    // One image for each particle and nothing else. The count matches only because the scene holds
    // no other node that draws.
    ASSERT_EQ(r.images.size(), p->particleCount());
    const auto& first = r.images.front();
    EXPECT_EQ(first.name, "spark.png");
    EXPECT_EQ(first.tint.r, 255);
    // Alpha falls from 255 to 0 over 1 s, so a value above 200 means an age of less than about
    // 0.22 s.
    EXPECT_GT(first.tint.a, 200); // just born: nearly the start colour
    // Centred near the system's position (it lives in the system's coordinates).
    Vec2 centre = first.world.apply({first.size.width / 2, first.size.height / 2});
    // The speed is at most 80 a second, so a particle one frame old has moved by far less than the
    // 5 allowed here.
    EXPECT_NEAR(centre.x, 384, 5);
    EXPECT_NEAR(centre.y, 512, 5);

    // The particles live on, but a fully transparent system should hand nothing to the renderer.
    p->setOpacity(0);
    RecordingRenderer none;
    h.director().draw(none);
    EXPECT_TRUE(none.images.empty());
}

// A stand's burst leaves from the stand's mouth in its balls' colour: the source moves where new
// particles are born (not the ones already flying), and the system's colour tints them all.
TEST_F(Particles, NewParticlesStartAtTheSourceInTheSystemsColour) {
    ParticleSystem* p = add("stream.json");
    p->setPosition(384, 512);
    p->setColor({0, 255, 255});
    h.frames(1);
    const size_t early = p->particleCount();
    p->setSourcePosition({0, 200});
    h.frames(1);
    ASSERT_GT(p->particleCount(), early);
    RecordingRenderer r;
    h.director().draw(r);
    auto centreY = [&](size_t i) {
        const auto& q = r.images[i];
        return q.world.apply({q.size.width / 2, q.size.height / 2}).y;
    };
    EXPECT_NEAR(centreY(0), 512, 5);
    EXPECT_NEAR(centreY(r.images.size() - 1), 712, 5);
    for (const auto& q : r.images) EXPECT_EQ(q.tint.r, 0); // orange without its red
    EXPECT_GT(r.images.front().tint.g, 100);
}

TEST_F(Particles, BrokenDescriptionsGiveAnInertOrDefaultedSystem) {
    for (const char* file : {"missing.json", "garbage.json", "array.json", "../stream.json", ""}) {
        ParticleSystem* p = add(file);
        EXPECT_FALSE(p->isLoaded()) << file;
        // A reset starts a loaded system again, but must not wake one that has no description.
        p->resetSystem();
        h.advance(0.5);
        EXPECT_FALSE(p->isActive()) << file;
        EXPECT_EQ(p->particleCount(), 0u) << file;
    }
    // Values of the wrong kind keep their defaults; a negative life is mended to 0.
    ParticleSystem* p = add("wrongtypes.json");
    ASSERT_TRUE(p->isLoaded());
    EXPECT_EQ(p->config().texture, "");
    // Compared with a default-built config and not with a number, so the test still holds if the
    // default changes.
    EXPECT_EQ(p->config().maxParticles, ParticleConfig{}.maxParticles);
    EXPECT_EQ(p->config().life, 0);
    // The file gives the number 1 and not true. It isn't converted, so the default stays.
    EXPECT_FALSE(p->config().additive);
    h.advance(0.5);
    EXPECT_EQ(p->particleCount(), 0u); // born dead
}

TEST_F(Particles, GameRandomnessDoesNotDependOnParticles) {
    auto sequence = [&](bool withParticles) {
        // Both runs start from the same seed, so any difference can only come from what happens
        // between here and the draws.
        seedRandom(7);
        // This system draws random speeds, angles and spins for about 50 particles. If they came
        // from the game's generator, the five numbers below would shift, and boards or prizes
        // would depend on what is on screen.
        if (withParticles) add("stream.json");
        h.advance(0.5);
        std::vector<uint32_t> v(5);
        for (uint32_t& r : v) r = tw::arc4random();
        return v;
    };
    EXPECT_EQ(sequence(false), sequence(true));
}
