// A particle system from a JSON description in the asset folder. Particles live in the system's
// own coordinates, so moving the system moves the ones in flight too. Every key is optional:
//   "texture" image name, "maxParticles", "duration" (s of emission, -1 = forever),
//   "emissionRate" (particles/s), "life", "lifeVar", "angle", "angleVar" (degrees, 90 = up),
//   "speed", "speedVar", "gravity" [x, y], "posVar" [x, y], "startSize", "startSizeVar",
//   "endSize", "endSizeVar" (diameters), "startColor", "startColorVar", "endColor",
//   "endColorVar" ([r, g, b, a], 0..1), "startSpin", "startSpinVar", "endSpin", "endSpinVar"
//   (degrees), "additive" (bool). A duration of 0 emits maxParticles at once; an emission rate
//   of 0 keeps maxParticles alive (maxParticles / life per second).
// A missing or malformed file gives an inert system. Variation comes from a private generator, so
// the game's own random sequence never depends on particles.
#pragma once

#include "engine/Node.h"
#include "engine/Renderer.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tw {

struct ParticleConfig {
    std::string texture;
    int maxParticles = 100;
    float duration = -1, emissionRate = 0; // rate 0: maxParticles / life
    float life = 1, lifeVar = 0, angle = 90, angleVar = 0, speed = 100, speedVar = 0;
    Vec2 gravity, posVar;
    float startSize = 20, startSizeVar = 0, endSize = -1, endSizeVar = 0; // endSize -1: = start
    float startColor[4] = {1, 1, 1, 1}, startColorVar[4] = {0, 0, 0, 0};
    float endColor[4] = {1, 1, 1, 0}, endColorVar[4] = {0, 0, 0, 0};
    float startSpin = 0, startSpinVar = 0, endSpin = 0, endSpinVar = 0;
    bool additive = false;
};

class ParticleSystem : public Node {
public:
    explicit ParticleSystem(const std::string& descriptionFile);
    static std::unique_ptr<ParticleSystem> create(const std::string& descriptionFile) {
        return std::make_unique<ParticleSystem>(descriptionFile);
    }

    // Restarts emission from the beginning (one burst for a finite duration).
    void resetSystem();
    // Stops emitting; the living particles run out their life.
    void stopSystem();
    // True while emitting.
    bool isActive() const { return active_; }
    // Where new particles start, in the system's own coordinates (the origin by default); those
    // in flight keep going from where they are.
    void setSourcePosition(Vec2 at) { source_ = at; }
    Vec2 sourcePosition() const { return source_; }
    size_t particleCount() const { return particles_.size(); }
    // False when the description could not be read (the system then never emits).
    bool isLoaded() const { return loaded_; }
    const ParticleConfig& config() const { return config_; }

    // Advances emission and every particle; scheduled every frame while the system runs.
    void update(float dt);

    void onEnter() override;
    void draw(Renderer& r, const Affine& world) override;
    const char* typeName() const override { return "ParticleSystem"; }
    std::string describe() const override { return file_; }

private:
    struct Particle {
        Vec2 pos, velocity;
        float life, age = 0;
        float size, sizeDelta, spin, spinDelta;
        float color[4], colorDelta[4];
    };
    void emit();
    float random11(); // uniform in [-1, 1]

    std::string file_;
    ParticleConfig config_;
    Size textureSize_;
    Vec2 source_;
    bool loaded_ = false, active_ = false;
    float elapsed_ = 0, emitCarry_ = 0;
    std::vector<Particle> particles_;
    std::vector<ImageQuad> batch_; // kept between frames to spare the allocations
    uint64_t rng_ = 0x9e3779b97f4a7c15ull;
};

} // namespace tw
