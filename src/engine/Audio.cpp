/*
 * Implements the parts of the silent and recording players that are more than one-liners; the
 * effect queries read the recorded list, where repeated plays are separate entries.
 */
#include "engine/Audio.h"

#include <algorithm>

namespace tw {

void SilentAudio::playBackgroundMusic(const std::string& file, bool loop) {
    music_ = file;
    musicLoop_ = loop;
    musicPlaying_ = true;
    // A new track starts unpaused even if the one before it was paused.
    musicPaused_ = false;
}

std::vector<std::string> RecordingAudio::effectNames() const {
    std::vector<std::string> names;
    for (auto& e : effects) names.push_back(e.file);
    return names;
}

int RecordingAudio::count(const std::string& file) const {
    return static_cast<int>(
        std::count_if(effects.begin(), effects.end(), [&](auto& e) { return e.file == file; }));
}

} // namespace tw
