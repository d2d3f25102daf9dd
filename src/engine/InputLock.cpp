/*
 * Counts the locks held: acquiring adds one, releasing takes it off once, and a move hands the
 * hold over without touching the count.
 */
#include "engine/InputLock.h"

#include <utility>

namespace tw {

InputLock::InputLock(const std::shared_ptr<int>& count) : count_(count) {
    ++*count;
}

InputLock::InputLock(InputLock&& other) noexcept : count_(std::exchange(other.count_, {})) {}

InputLock& InputLock::operator=(InputLock&& other) noexcept {
    // Without this check, assigning a lock to itself would release it.
    if (this != &other) {
        release();
        count_ = std::exchange(other.count_, {});
    }
    return *this;
}

void InputLock::release() {
    if (auto count = count_.lock()) --*count;
    count_.reset();
}

InputLock InputLocks::acquire() {
    return InputLock(count_);
}

} // namespace tw
