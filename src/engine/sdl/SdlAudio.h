// Music and effects through SDL_mixer. Files are found by content, not by extension (the game's
// sounds are named "*.mp3" whatever their format). Pitch is not applied: effects play at their
// recorded pitch. A missing file or a device that cannot open never stops the game.
#pragma once

#include "engine/Audio.h"

#include <SDL_mixer.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace tw::sdl {

class SdlAudio : public tw::SilentAudio {
public:
    // Opens the audio device; null (and the reason in the log) when there is none.
    // `fallbackDir` is where files are looked for when no engine is current.
    static std::unique_ptr<SdlAudio> open(std::filesystem::path fallbackDir);
    ~SdlAudio() override;

    void playBackgroundMusic(const std::string& file, bool loop) override;
    void stopBackgroundMusic() override;
    void pauseBackgroundMusic() override;
    void resumeBackgroundMusic() override;
    void setBackgroundMusicVolume(float volume) override;
    unsigned playEffect(const std::string& file, bool loop, float pitch, float pan,
                        float gain) override;
    void setEffectsVolume(float volume) override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;
    void stopAllEffects() override;
    void end() override;

private:
    explicit SdlAudio(std::filesystem::path fallbackDir);
    std::filesystem::path resolve(const std::string& file) const;
    void applyVolume(int channel);

    std::filesystem::path fallbackDir_;
    bool open_ = false;
    Mix_Music* music_ = nullptr;
    std::map<std::string, Mix_Chunk*> chunks_; // null = could not be loaded (reported once)
    std::vector<float> channelGain_;
};

} // namespace tw::sdl
