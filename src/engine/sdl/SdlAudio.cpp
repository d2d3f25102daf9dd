/*
 * Plays one music track and a set of mixed effects through SDL_mixer, on top of SilentAudio, whose
 * methods are called as well so that its record of the sound state stays current. open() is the
 * way in: it returns an object only once the device is running. Effects are loaded at first use
 * and kept by file name until end(), which releases everything in order and turns later calls into
 * SilentAudio's behaviour alone.
 */
#include "engine/sdl/SdlAudio.h"

#include "engine/Engine.h"
#include "engine/Log.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace tw::sdl {
namespace {
constexpr int kChannels = 16;

// Maps 0..1 to the mixer's 0..128, so 0.5 gives 64. NaN and infinity become silence, since clamp
// would let NaN through to lround.
int mixVolume(float v) {
    if (!std::isfinite(v)) v = 0;
    return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}
} // namespace

SdlAudio::SdlAudio(std::filesystem::path fallbackDir) : fallbackDir_(std::move(fallbackDir)) {}

std::unique_ptr<SdlAudio> SdlAudio::open(std::filesystem::path fallbackDir) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        tw::log("no audio: %s", SDL_GetError());
        return nullptr;
    }
    Mix_Init(MIX_INIT_OGG | MIX_INIT_MP3);
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        tw::log("no audio device: %s", Mix_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    std::unique_ptr<SdlAudio> audio(new SdlAudio(std::move(fallbackDir)));
    // Set only after the device opened; end() and the other methods take it as leave to call the
    // mixer.
    audio->open_ = true;
    int channels = Mix_AllocateChannels(kChannels);
    // One gain per channel actually allocated, so a channel number indexes this vector directly.
    audio->channelGain_.assign(static_cast<size_t>(std::max(channels, 0)), 1.0f);
    Mix_VolumeMusic(mixVolume(audio->musicVolume_));
    return audio;
}

SdlAudio::~SdlAudio() {
    end();
}

// Can be called early and again from the destructor; the second call returns at once. Playback is
// halted first, then music and chunks are freed while the mixer is still open, and the device and
// the subsystem close last.
void SdlAudio::end() {
    if (!open_) return;
    open_ = false;
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    if (music_) Mix_FreeMusic(music_);
    music_ = nullptr;
    for (auto& [name, chunk] : chunks_)
        if (chunk) Mix_FreeChunk(chunk);
    chunks_.clear();
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// With a current engine its resources decide where the file is. Without one, only a bare name
// inside fallbackDir_ is accepted. The result is empty unless it is a regular file; the error_code
// overload keeps a failed lookup from throwing.
std::filesystem::path SdlAudio::resolve(const std::string& file) const {
    std::filesystem::path path;
    if (tw::Engine* e = tw::Engine::current()) {
        path = e->resources().pathOf(file);
    } else if (!file.empty() && file.find('/') == std::string::npos && file != "..") {
        path = fallbackDir_ / file;
    }
    std::error_code ec;
    if (path.empty() || !std::filesystem::is_regular_file(path, ec)) return {};
    return path;
}

void SdlAudio::playBackgroundMusic(const std::string& file, bool loop) {
    SilentAudio::playBackgroundMusic(file, loop);
    if (!open_) return;
    // The old track goes before the new one is looked up, so a missing or unreadable file leaves
    // silence, not the previous music.
    Mix_HaltMusic();
    if (music_) Mix_FreeMusic(music_);
    music_ = nullptr;
    auto path = resolve(file);
    if (path.empty()) {
        tw::log("missing sound \"%s\"", file.c_str());
        return;
    }
    // MUS_NONE: the decoder is picked by the file's first bytes, not its name.
    if (SDL_RWops* rw = SDL_RWFromFile(path.string().c_str(), "rb"))
        music_ = Mix_LoadMUSType_RW(rw, MUS_NONE, SDL_TRUE);
    if (!music_) {
        tw::log("cannot play \"%s\": %s", file.c_str(), Mix_GetError());
        return;
    }
    Mix_VolumeMusic(mixVolume(musicVolume_));
    if (Mix_PlayMusic(music_, loop ? -1 : 1) != 0)
        tw::log("cannot play \"%s\": %s", file.c_str(), Mix_GetError());
}

void SdlAudio::stopBackgroundMusic() {
    SilentAudio::stopBackgroundMusic();
    if (open_) Mix_HaltMusic();
}

void SdlAudio::pauseBackgroundMusic() {
    SilentAudio::pauseBackgroundMusic();
    if (open_) Mix_PauseMusic();
}

void SdlAudio::resumeBackgroundMusic() {
    SilentAudio::resumeBackgroundMusic();
    if (open_) Mix_ResumeMusic();
}

void SdlAudio::setBackgroundMusicVolume(float volume) {
    SilentAudio::setBackgroundMusicVolume(std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f)
                                                                : 0);
    if (open_) Mix_VolumeMusic(mixVolume(musicVolume_));
}

unsigned SdlAudio::playEffect(const std::string& file, bool loop, float pitch, float pan,
                              float gain) {
    if (!open_) return SilentAudio::playEffect(file, loop, pitch, pan, gain);
    auto it = chunks_.find(file);
    if (it == chunks_.end()) {
        Mix_Chunk* chunk = nullptr;
        auto path = resolve(file);
        if (path.empty()) {
            tw::log("missing sound \"%s\"", file.c_str());
        } else if (!(chunk = Mix_LoadWAV(path.string().c_str()))) {
            tw::log("cannot play \"%s\": %s", file.c_str(), Mix_GetError());
        }
        // A failed load is stored as null, so later calls neither search the disk nor log again.
        it = chunks_.emplace(file, chunk).first;
    }
    if (!it->second) return 0;
    // -1 picks a free channel. When all are busy the call fails and the effect is dropped with id
    // 0, without cutting off one that is playing.
    int channel = Mix_PlayChannel(-1, it->second, loop ? -1 : 0);
    if (channel < 0 || static_cast<size_t>(channel) >= channelGain_.size()) return 0;
    // The gain is kept apart from effectsVolume_ so that setEffectsVolume can recompute the
    // channel later. A non-finite gain counts as full.
    channelGain_[static_cast<size_t>(channel)] =
        std::isfinite(gain) ? std::clamp(gain, 0.0f, 1.0f) : 1;
    applyVolume(channel);
    float p = std::isfinite(pan) ? std::clamp(pan, -1.0f, 1.0f) : 0;
    // Panning only lowers the far side: pan 0.5 gives left 128 and right 255, pan -1 gives left
    // 255 and right 0.
    auto left = static_cast<Uint8>(std::lround(255 * (p > 0 ? 1 - p : 1)));
    auto right = static_cast<Uint8>(std::lround(255 * (p < 0 ? 1 + p : 1)));
    Mix_SetPanning(channel, left, right); // 255/255 removes the effect from a reused channel
    return SilentAudio::playEffect(file, loop, pitch, pan, gain);
}

// Gain 0.5 at effects volume 0.5 gives 0.25, which is 32 of 128.
void SdlAudio::applyVolume(int channel) {
    Mix_Volume(channel, mixVolume(channelGain_[static_cast<size_t>(channel)] * effectsVolume_));
}

void SdlAudio::setEffectsVolume(float volume) {
    // Playing effects follow the new volume too, so switching sound off silences a loop at once.
    SilentAudio::setEffectsVolume(std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0);
    if (!open_) return;
    for (size_t c = 0; c < channelGain_.size(); ++c) applyVolume(static_cast<int>(c));
}

void SdlAudio::pauseAllEffects() {
    SilentAudio::pauseAllEffects();
    if (open_) Mix_Pause(-1);
}

void SdlAudio::resumeAllEffects() {
    SilentAudio::resumeAllEffects();
    if (open_) Mix_Resume(-1);
}

void SdlAudio::stopAllEffects() {
    SilentAudio::stopAllEffects();
    if (open_) Mix_HaltChannel(-1);
}

} // namespace tw::sdl
