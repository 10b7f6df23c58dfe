#pragma once
// A many-to-one channel: any number of threads send, one thread receives,
// in the order sent. Never closed: a value sent after the receiver has gone
// away just stays queued, so a sender never fails. It must outlive every
// send: share it through a std::shared_ptr, or keep it until the senders
// are done.
//
// The queue is a vector that is emptied, not freed: a receiver that takes
// everything at once (take_all) swaps it for its own emptied vector, so
// that once both have grown to the most ever queued, sending and receiving
// allocate nothing, and no thread frees what another allocated.

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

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
        ready_.wait(hold, [this] { return has_value(); });
        return take_front();
    }

    // Waits until a value is there or the deadline has passed (returns at
    // once with what is queued when it already has).
    template <typename Clock, typename Duration>
    std::optional<T> receive_until(std::chrono::time_point<Clock, Duration> deadline) {
        std::unique_lock<std::mutex> hold(lock_);
        if (!ready_.wait_until(hold, deadline, [this] { return has_value(); })) return std::nullopt;
        return take_front();
    }

    // Every value queued, in the order sent, moved to the end of `into`,
    // without waiting; false when none was queued.
    bool take_queued(std::vector<T>& into) {
        std::lock_guard<std::mutex> hold(lock_);
        return take_all_into(into);
    }

    // Waits until a value is there or the deadline has passed, then as
    // take_queued.
    template <typename Clock, typename Duration>
    bool take_all_until(std::chrono::time_point<Clock, Duration> deadline, std::vector<T>& into) {
        std::unique_lock<std::mutex> hold(lock_);
        if (!ready_.wait_until(hold, deadline, [this] { return has_value(); })) return false;
        return take_all_into(into);
    }

    // Waits until a value is there, then as take_queued.
    void take_all(std::vector<T>& into) {
        std::unique_lock<std::mutex> hold(lock_);
        ready_.wait(hold, [this] { return has_value(); });
        (void)take_all_into(into);
    }

private:
    bool has_value() const { return taken_ < queue_.size(); }

    T take_front() {
        T value = std::move(queue_[taken_++]);
        if (taken_ == queue_.size()) empty_queue();
        return value;
    }

    bool take_all_into(std::vector<T>& into) {
        if (!has_value()) return false;
        if (taken_ == 0 && into.empty()) {
            queue_.swap(into);
            return true;
        }
        for (std::size_t index = taken_; index < queue_.size(); ++index) into.push_back(std::move(queue_[index]));
        empty_queue();
        return true;
    }

    void empty_queue() {
        queue_.clear();
        taken_ = 0;
    }

    std::mutex lock_;
    std::condition_variable ready_;
    std::vector<T> queue_;
    std::size_t taken_ = 0;  // values before it have been received
};

}  // namespace platform
