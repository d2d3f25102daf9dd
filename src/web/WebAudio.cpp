/*
 * At most one postponed track exists: a newer play or a stop drops it, so a late file starts only
 * if it is still wanted.
 */
#include "web/WebAudio.h"

#include "web/WebPage.h"

namespace tw::web {

void WebAudio::playBackgroundMusic(const std::string& file, bool loop) {
    if (pending(file)) {
        inner_->stopBackgroundMusic();
        waitingFor_ = file;
        loop_ = loop;
        return;
    }
    waitingFor_.clear();
    inner_->playBackgroundMusic(file, loop);
}

void WebAudio::arrived(const std::string& file) {
    if (waitingFor_.empty() || file != waitingFor_) return;
    waitingFor_.clear();
    inner_->playBackgroundMusic(file, loop_);
    // A pause made during the wait must also hold the track that has just started, until resume.
    if (paused_) inner_->pauseBackgroundMusic();
}

void WebAudio::stopBackgroundMusic() {
    waitingFor_.clear();
    inner_->stopBackgroundMusic();
}

void WebAudio::pauseBackgroundMusic() {
    paused_ = true;
    inner_->pauseBackgroundMusic();
}

void WebAudio::resumeBackgroundMusic() {
    paused_ = false;
    inner_->resumeBackgroundMusic();
}

} // namespace tw::web
