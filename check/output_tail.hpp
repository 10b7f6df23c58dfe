#pragma once
// A stream of a child that nobody else reads, drained for the child's whole
// life so that the child never waits for a reader (a listener that logs
// more than a pipe holds to standard error would otherwise stop), of which
// only the last bytes are kept, for a failure to show.

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <string>
#include <string_view>

#include "platform/process.hpp"

namespace check {

// How many of a drained stream's last bytes are kept.
inline constexpr std::size_t output_tail_size = 4096;

class OutputTail {
public:
    explicit OutputTail(std::size_t capacity = output_tail_size) : capacity_(capacity) {}

    // Keeps the last `capacity` bytes of everything appended.
    void append(std::string_view bytes);
    std::string copy();
    // How many bytes were appended in all.
    std::size_t total();

    // The drain says it has stopped; the check may wait for that.
    void mark_finished();
    bool wait_finished(std::chrono::milliseconds timeout);

private:
    const std::size_t capacity_;
    std::mutex mutex_;
    std::condition_variable finished_changed_;
    std::string bytes_;
    std::size_t total_ = 0;
    bool finished_ = false;
};

// Reads the pipe until it ends or a read fails, keeping the tail; marks the
// tail finished however it stops. Runs on a thread of its own.
void drain_to_tail(platform::PipeReader pipe, OutputTail& tail);

}  // namespace check
