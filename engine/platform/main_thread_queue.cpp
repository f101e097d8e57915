/*
 * Passes work between threads through a mutex-guarded queue that can be closed for good.
 */
#include "engine/platform/main_thread_queue.h"

#include <exception>
#include <string>

#include "engine/core/log.h"

namespace engine {

void MainThreadInbox::Post(std::function<void()> fn) {
    std::lock_guard lock(mutex_);
    if (!closed_) queue_.push_back(std::move(fn));
}

void MainThreadInbox::Drain() {
    std::vector<std::function<void()>> work;
    {
        std::lock_guard lock(mutex_);
        // Swapping the queue out lets the work run without the lock, so a function may itself call
        // Post without deadlocking; what it posts lands in the emptied queue_.
        work.swap(queue_);
    }
    for (auto& fn : work) {
        try {
            fn();
        } catch (const std::exception& e) {
            Log::Error(std::string("Main-thread work failed: ") + e.what());
        }
    }
}

void MainThreadInbox::Close() {
    std::lock_guard lock(mutex_);
    closed_ = true;
    queue_.clear();
}

bool MainThreadInbox::Empty() const {
    std::lock_guard lock(mutex_);
    return queue_.empty();
}

}  // namespace engine
