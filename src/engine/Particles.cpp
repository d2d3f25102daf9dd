/*
 * Turns a JSON description into a simulated cloud of small images. The constructor parses the file
 * and, on success, starts emission; onEnter schedules update, which emits new particles, then
 * moves, ages and removes them, and draw gathers the survivors into one batch. Each particle's
 * rates of change are fixed when emit creates it, so update only has to add them up. If loading
 * fails, active_ stays false and resetSystem does nothing, so nothing is ever emitted.
 */
#include "engine/Particles.h"

#include "engine/Engine.h"
#include "engine/Renderer.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <fstream>
#include <numbers>

namespace tw {
namespace {
constexpr const char* kUpdateKey = "tw.ParticleSystem.update";
// Limits integers read from a description. The one such key is maxParticles, so this bounds both
// the constructor's reserve and the burst loop in update.
constexpr int kParticleCap = 5000;

using nlohmann::json;

// Reads a key when it holds the right kind of value; anything else keeps the default.
void read(const json& j, const char* key, float& out) {
    auto it = j.find(key);
    // The finite test matters because a JSON number beyond float's range, such as 1e39, turns into
    // infinity.
    if (it != j.end() && it->is_number() && std::isfinite(it->get<float>())) out = it->get<float>();
}
void read(const json& j, const char* key, int& out) {
    auto it = j.find(key);
    // Clamped as a double, since casting an out-of-range value to int is undefined: -3 gives 0,
    // 2.9 gives 2 and 1e12 gives 5000.
    if (it != j.end() && it->is_number())
        out = static_cast<int>(std::clamp(it->get<double>(), 0.0, double(kParticleCap)));
}
void read(const json& j, const char* key, bool& out) {
    auto it = j.find(key);
    if (it != j.end() && it->is_boolean()) out = it->get<bool>();
}
void read(const json& j, const char* key, std::string& out) {
    auto it = j.find(key);
    if (it != j.end() && it->is_string()) out = it->get<std::string>();
}
// Works element by element: a short array or a non-number leaves those entries at their defaults,
// and extra entries are ignored.
void read(const json& j, const char* key, float* out, size_t n) {
    auto it = j.find(key);
    if (it == j.end() || !it->is_array()) return;
    for (size_t i = 0; i < n && i < it->size(); ++i)
        if ((*it)[i].is_number() && std::isfinite((*it)[i].get<float>()))
            out[i] = (*it)[i].get<float>();
}
void read(const json& j, const char* key, Vec2& out) {
    float v[2] = {out.x, out.y};
    read(j, key, v, 2);
    out = {v[0], v[1]};
}

bool parse(const std::filesystem::path& file, ParticleConfig& c) {
    std::ifstream in(file);
    if (!in) return false;
    // With exceptions off, malformed text comes back as a discarded value, and the function fails
    // before `c` is touched.
    json j = json::parse(in, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return false;
    read(j, "texture", c.texture);
    read(j, "maxParticles", c.maxParticles);
    read(j, "duration", c.duration);
    read(j, "emissionRate", c.emissionRate);
    read(j, "life", c.life);
    read(j, "lifeVar", c.lifeVar);
    read(j, "angle", c.angle);
    read(j, "angleVar", c.angleVar);
    read(j, "speed", c.speed);
    read(j, "speedVar", c.speedVar);
    read(j, "gravity", c.gravity);
    read(j, "posVar", c.posVar);
    read(j, "startSize", c.startSize);
    read(j, "startSizeVar", c.startSizeVar);
    read(j, "endSize", c.endSize);
    read(j, "endSizeVar", c.endSizeVar);
    read(j, "startColor", c.startColor, 4);
    read(j, "startColorVar", c.startColorVar, 4);
    read(j, "endColor", c.endColor, 4);
    read(j, "endColorVar", c.endColorVar, 4);
    read(j, "startSpin", c.startSpin);
    read(j, "startSpinVar", c.startSpinVar);
    read(j, "endSpin", c.endSpin);
    read(j, "endSpinVar", c.endSpinVar);
    read(j, "additive", c.additive);
    // Values that would make no sense are mended rather than trusted.
    c.life = std::max(0.0f, c.life);
    // A negative rate becomes 0, which update takes as maxParticles / life.
    c.emissionRate = std::max(0.0f, c.emissionRate);
    return true;
}

uint8_t channel(float v) {
    return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
}

unsigned systemsMade = 0; // gives each system its own, repeatable variation
} // namespace

ParticleSystem::ParticleSystem(const std::string& descriptionFile) : file_(descriptionFile) {
    // The seed depends on creation order alone, so the n-th system made in a run repeats its
    // variation in the next run.
    rng_ += 0x2545f4914f6cdd1dull * ++systemsMade;
    auto path = engine().resources().pathOf(descriptionFile);
    loaded_ = !path.empty() && parse(path, config_);
    if (!loaded_) {
        config_ = ParticleConfig{};
        return;
    }
    if (!config_.texture.empty()) textureSize_ = engine().resources().imageSize(config_.texture);
    // Emission stops at maxParticles, so adding particles never reallocates.
    particles_.reserve(static_cast<size_t>(config_.maxParticles));
    resetSystem();
}

void ParticleSystem::onEnter() {
    Node::onEnter();
    // Scheduling under a fixed key replaces an earlier timer, so entering again does not make
    // particles run at double speed.
    schedule(kUpdateKey, [this](float dt) { update(dt); });
}

void ParticleSystem::resetSystem() {
    if (!loaded_) return;
    active_ = true;
    elapsed_ = 0;
    emitCarry_ = 0;
    particles_.clear();
}

void ParticleSystem::stopSystem() {
    active_ = false;
    emitCarry_ = 0;
}

float ParticleSystem::random11() {
    // splitmix64
    uint64_t z = (rng_ += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    z ^= z >> 31;
    // The top 53 bits fit a double exactly; dividing gives 0 up to 1, which is then stretched to
    // -1..1.
    return static_cast<float>(static_cast<double>(z >> 11) / 9007199254740992.0 * 2 - 1);
}

void ParticleSystem::emit() {
    const ParticleConfig& c = config_;
    Particle p;
    p.pos = {source_.x + c.posVar.x * random11(), source_.y + c.posVar.y * random11()};
    float angle = (c.angle + c.angleVar * random11()) * std::numbers::pi_v<float> / 180;
    float speed = c.speed + c.speedVar * random11();
    p.velocity = {std::cos(angle) * speed, std::sin(angle) * speed};
    p.life = std::max(0.0f, c.life + c.lifeVar * random11());
    // A life of 0 gives zero deltas instead of a division by zero; update removes such a particle
    // in the same step.
    float inv = p.life > 0 ? 1 / p.life : 0;
    p.size = std::max(0.0f, c.startSize + c.startSizeVar * random11());
    // A negative endSize keeps the starting size, so the delta is 0. Otherwise 20 shrinking to 0
    // over 2 s gives -10 per second.
    float endSize = c.endSize < 0 ? p.size : std::max(0.0f, c.endSize + c.endSizeVar * random11());
    p.sizeDelta = (endSize - p.size) * inv;
    p.spin = c.startSpin + c.startSpinVar * random11();
    p.spinDelta = (c.endSpin + c.endSpinVar * random11() - p.spin) * inv;
    for (int i = 0; i < 4; ++i) {
        p.color[i] = std::clamp(c.startColor[i] + c.startColorVar[i] * random11(), 0.0f, 1.0f);
        float end = std::clamp(c.endColor[i] + c.endColorVar[i] * random11(), 0.0f, 1.0f);
        p.colorDelta[i] = (end - p.color[i]) * inv;
    }
    particles_.push_back(p);
}

void ParticleSystem::update(float dt) {
    // Written this way round so that NaN is turned away too.
    if (!(dt > 0)) return;
    const ParticleConfig& c = config_;
    auto room = [&] { return particles_.size() < static_cast<size_t>(c.maxParticles); };
    if (active_) {
        if (c.duration == 0) {
            // A duration of 0 is a single burst of every particle at once.
            while (room()) emit();
            active_ = false;
        } else {
            // Only the part of the frame before the end counts: with duration 1, elapsed 0.9 and
            // dt 0.25, the span is 0.1.
            float span = c.duration < 0 ? dt : std::min(dt, c.duration - elapsed_);
            float rate =
                c.emissionRate > 0 ? c.emissionRate : c.maxParticles / std::max(c.life, 0.01f);
            // Fractions carry over between frames: 1.6 emits one particle and leaves 0.6 for the
            // next.
            emitCarry_ += rate * std::max(0.0f, span);
            while (emitCarry_ >= 1 && room()) {
                emit();
                emitCarry_ -= 1;
            }
            // While the system is full the backlog is held to one particle, so freed places are
            // not filled by a sudden burst.
            if (!room()) emitCarry_ = std::min(emitCarry_, 1.0f);
            elapsed_ += dt;
            if (c.duration > 0 && elapsed_ >= c.duration) active_ = false;
        }
    }
    // Particles emitted above also take this full step in their first frame. Velocity changes
    // before position, so gravity already acts on this step's movement.
    for (Particle& p : particles_) {
        p.age += dt;
        p.velocity = p.velocity + c.gravity * dt;
        p.pos = p.pos + p.velocity * dt;
        p.size = std::max(0.0f, p.size + p.sizeDelta * dt);
        p.spin += p.spinDelta * dt;
        for (int i = 0; i < 4; ++i)
            p.color[i] = std::clamp(p.color[i] + p.colorDelta[i] * dt, 0.0f, 1.0f);
    }
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.life; });
}

void ParticleSystem::draw(Renderer& r, const Affine& world) {
    if (config_.texture.empty() || opacity() == 0) return;
    // A particle's size is its width, and the height follows the texture: 64 by 32 gives 0.5, so
    // size 20 draws 20 by 10. An unknown width gives a square.
    float aspect = textureSize_.width > 0 ? textureSize_.height / textureSize_.width : 1;
    Color3B tint = color();
    batch_.clear();
    for (const Particle& p : particles_) {
        Size size{p.size, p.size * aspect};
        if (size.width <= 0 || p.color[3] <= 0) continue;
        float rad = p.spin * std::numbers::pi_v<float> / 180, cs = std::cos(rad),
              sn = std::sin(rad);
        // Centred on the particle, turned clockwise by its spin.
        float hx = size.width / 2, hy = size.height / 2;
        // The offset takes the rotated half-size away from the position, so the quad's centre
        // lands on p.pos at any spin.
        Affine place{cs, -sn, sn, cs, p.pos.x - cs * hx - sn * hy, p.pos.y + sn * hx - cs * hy};
        Color4B c{channel(p.color[0] * tint.r / 255), channel(p.color[1] * tint.g / 255),
                  channel(p.color[2] * tint.b / 255), channel(p.color[3] * opacity() / 255)};
        // A faint particle can still round to alpha 0 after the node's opacity is applied.
        if (c.a == 0) continue;
        batch_.push_back({place, size, c});
    }
    // One batch for the whole system: drawn together, particles cost a fraction of one by one.
    if (!batch_.empty()) r.drawImages(config_.texture, world, batch_.data(), batch_.size());
}

} // namespace tw
