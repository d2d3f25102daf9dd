// Background music and sound effects as an interface, with a silent and a recording implementation.
#pragma once

#include <string>
#include <vector>

namespace tw {

class Audio {
public:
    virtual ~Audio() = default;
    virtual void playBackgroundMusic(const std::string& file, bool loop) = 0;
    virtual void stopBackgroundMusic() = 0;
    virtual void pauseBackgroundMusic() = 0;
    virtual void resumeBackgroundMusic() = 0;
    virtual void setBackgroundMusicVolume(float volume) = 0;
    virtual float backgroundMusicVolume() const = 0;
    // Returns an effect id (0 when nothing could be played).
    virtual unsigned playEffect(const std::string& file, bool loop = false, float pitch = 1,
                                float pan = 0, float gain = 1) = 0;
    virtual void setEffectsVolume(float volume) = 0;
    virtual float effectsVolume() const = 0;
    virtual void pauseAllEffects() = 0;
    virtual void resumeAllEffects() = 0;
    virtual void stopAllEffects() = 0;
    // Releases the device (the application shuts the player down when it is destroyed).
    virtual void end() {}
};

// Keeps the volumes and the state but makes no sound.
class SilentAudio : public Audio {
public:
    void playBackgroundMusic(const std::string& file, bool loop) override;
    void stopBackgroundMusic() override { musicPlaying_ = false; }
    void pauseBackgroundMusic() override { musicPaused_ = true; }
    void resumeBackgroundMusic() override { musicPaused_ = false; }
    void setBackgroundMusicVolume(float v) override { musicVolume_ = v; }
    float backgroundMusicVolume() const override { return musicVolume_; }
    unsigned playEffect(const std::string&, bool, float, float, float) override {
        return ++lastId_;
    }
    void setEffectsVolume(float v) override { effectsVolume_ = v; }
    float effectsVolume() const override { return effectsVolume_; }
    void pauseAllEffects() override { effectsPaused_ = true; }
    void resumeAllEffects() override { effectsPaused_ = false; }
    void stopAllEffects() override {}

    const std::string& music() const { return music_; }
    bool musicPlaying() const { return musicPlaying_; }
    bool musicLooping() const { return musicLoop_; }
    bool musicPaused() const { return musicPaused_; }
    bool effectsPaused() const { return effectsPaused_; }

protected:
    std::string music_;
    bool musicPlaying_ = false, musicLoop_ = false, musicPaused_ = false, effectsPaused_ = false;
    float musicVolume_ = 1, effectsVolume_ = 1;
    unsigned lastId_ = 0;
};

// Tests: every effect played, with the effects volume in force when it was played.
class RecordingAudio : public SilentAudio {
public:
    struct Effect {
        std::string file;
        bool loop;
        float pitch, pan, gain;
        float volume; // effects volume at the time
    };
    unsigned playEffect(const std::string& file, bool loop, float pitch, float pan,
                        float gain) override {
        effects.push_back({file, loop, pitch, pan, gain, effectsVolume_});
        return SilentAudio::playEffect(file, loop, pitch, pan, gain);
    }
    // Names of the effects played, in order.
    std::vector<std::string> effectNames() const;
    int count(const std::string& file) const;
    std::vector<Effect> effects;
};

} // namespace tw
