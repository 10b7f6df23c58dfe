#pragma once
// A many-to-one channel: any number of threads send, one thread receives,
// in the order sent. Never closed: a value sent after the receiver has gone
// away just stays queued, so a sender never fails. Share it through a
// std::shared_ptr so that it lives as long as its last user.

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <utility>

namespace platform {

template <typename T>
class Channel {
public:
    void send(T value) {
        {
            std::lock_guard<std::mutex> hold(lock_);
            queue_.push_back(std::move(value));
        }
        ready_.notify_one();
    }

    // Blocks until a value is there.
    T receive() {
        std::unique_lock<std::mutex> hold(lock_);
        ready_.wait(hold, [this] { return !queue_.empty(); });
        return take_front();
    }

    // Waits until a value is there or the deadline has passed (returns at
    // once with what is queued when it already has).
    template <typename Clock, typename Duration>
    std::optional<T> receive_until(std::chrono::time_point<Clock, Duration> deadline) {
        std::unique_lock<std::mutex> hold(lock_);
        if (!ready_.wait_until(hold, deadline, [this] { return !queue_.empty(); })) return std::nullopt;
        return take_front();
    }

private:
    T take_front() {
        T value = std::move(queue_.front());
        queue_.pop_front();
        return value;
    }

    std::mutex lock_;
    std::condition_variable ready_;
    std::deque<T> queue_;
};

}  // namespace platform
