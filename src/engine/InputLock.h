// Input off as something held: whatever needs input off (a popup's opening, a panel, a screen on
// its way out) holds a lock, and input is on while nobody holds one. A lock is let go when its
// holder releases it or is destroyed, so a screen that goes away can never leave input off.
#pragma once

#include <memory>

namespace tw {

class InputLocks;

// One held lock; empty when default-made, moved from or released.
class InputLock {
public:
    InputLock() = default;
    InputLock(InputLock&& other) noexcept;
    InputLock& operator=(InputLock&& other) noexcept;
    InputLock(const InputLock&) = delete;
    InputLock& operator=(const InputLock&) = delete;
    ~InputLock() { release(); }

    void release();
    bool held() const { return !count_.expired(); }

private:
    friend class InputLocks;
    explicit InputLock(const std::shared_ptr<int>& count);
    // The count of the set that gave it out; a set that is gone takes nothing back.
    std::weak_ptr<int> count_;
};

// The locks on one thing (all input of the app, for the dispatcher).
class InputLocks {
public:
    [[nodiscard]] InputLock acquire();
    bool anyHeld() const { return *count_ > 0; }
    int count() const { return *count_; }

private:
    std::shared_ptr<int> count_ = std::make_shared<int>(0);
};

} // namespace tw
