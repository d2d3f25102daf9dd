// Audio on a page whose files are still arriving: the background music is large and comes after
// the first screens' files, so a request to play it before it is there is remembered and carried
// out when it arrives. Everything else goes straight to the audio player underneath.
#pragma once

#include "engine/Audio.h"

#include <memory>
#include <string>

namespace tw::web {

class WebAudio : public tw::Audio {
public:
    explicit WebAudio(std::unique_ptr<tw::Audio> inner) : inner_(std::move(inner)) {}

    // The page has finished fetching FILE.
    void arrived(const std::string& file);

    void playBackgroundMusic(const std::string& file, bool loop) override;
    void stopBackgroundMusic() override;
    void pauseBackgroundMusic() override;
    void resumeBackgroundMusic() override;
    void setBackgroundMusicVolume(float volume) override {
        inner_->setBackgroundMusicVolume(volume);
    }
    float backgroundMusicVolume() const override { return inner_->backgroundMusicVolume(); }
    unsigned playEffect(const std::string& file, bool loop, float pitch, float pan,
                        float gain) override {
        return inner_->playEffect(file, loop, pitch, pan, gain);
    }
    void setEffectsVolume(float volume) override { inner_->setEffectsVolume(volume); }
    float effectsVolume() const override { return inner_->effectsVolume(); }
    void pauseAllEffects() override { inner_->pauseAllEffects(); }
    void resumeAllEffects() override { inner_->resumeAllEffects(); }
    void stopAllEffects() override { inner_->stopAllEffects(); }
    void end() override { inner_->end(); }

private:
    std::unique_ptr<tw::Audio> inner_;
    std::string waitingFor_; // music asked for before its file arrived
    bool loop_ = false, paused_ = false;
};

} // namespace tw::web
