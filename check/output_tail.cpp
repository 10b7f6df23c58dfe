/*
 * Holds the end of a byte stream of any length in bounded memory, shared under one mutex between
 * the thread that drains the pipe and those that copy the tail or wait for the drain to stop.
 */
#include "check/output_tail.hpp"

#include <vector>

namespace check {

void OutputTail::append(std::string_view bytes) {
    std::lock_guard lock(mutex_);
    total_ += bytes.size();
    if (bytes.size() >= capacity_) {
        // At a capacity of 4096, a piece of 5000 bytes replaces the old tail with its own bytes
        // from offset 904 on.
        bytes_.assign(bytes.substr(bytes.size() - capacity_));
        return;
    }
    bytes_.append(bytes);
    // With 4000 bytes held, a piece of 200 makes 4200, so the oldest 104 go.
    if (bytes_.size() > capacity_) bytes_.erase(0, bytes_.size() - capacity_);
}

std::string OutputTail::copy() {
    std::lock_guard lock(mutex_);
    return bytes_;
}

std::size_t OutputTail::total() {
    std::lock_guard lock(mutex_);
    return total_;
}

void OutputTail::mark_finished() {
    {
        std::lock_guard lock(mutex_);
        finished_ = true;
    }
    finished_changed_.notify_all();
}

bool OutputTail::wait_finished(std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    return finished_changed_.wait_for(lock, timeout, [this] { return finished_; });
}

void drain_to_tail(platform::PipeReader pipe, OutputTail& tail) {
    struct Finished {
        OutputTail& tail;
        ~Finished() { tail.mark_finished(); }
    } finished{tail};
    std::vector<char> buffer(64 * 1024);
    for (;;) {
        auto got = pipe.read(buffer.data(), buffer.size());
        if (!got || got.value() == 0) return;
        tail.append(std::string_view(buffer.data(), got.value()));
    }
}

}  // namespace check
