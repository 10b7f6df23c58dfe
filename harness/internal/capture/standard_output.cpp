#include "harness/internal/capture/standard_output.hpp"

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstring>

#include "platform/clock.hpp"
#include "platform/end_watchers.hpp"
#include "platform/stdio.hpp"

namespace harness {

namespace {

// Changed only under the lock. The count is atomic so that a watcher can
// tell without the lock whether anything is held.
constinit bool holding = false;
constinit std::atomic<std::size_t> held_count{0};
constinit char held_bytes[held_output_capacity] = {};

// Under the lock. The count goes to zero before the write, so that a
// watcher on this thread (a crash amid the write) cannot write the bytes
// twice.
platform::Result<void> write_out_held() {
    const std::size_t count = held_count.exchange(0);
    if (count == 0) return {};
    return platform::write_standard_output(std::string_view(held_bytes, count));
}

// The watchers' way: no allocation, errors ignored.
void write_out_held_for_crash() noexcept {
    const std::size_t count = held_count.exchange(0);
    if (count != 0) platform::write_crash_output(std::string_view(held_bytes, count));
}

}  // namespace

std::recursive_mutex& standard_output_lock() {
    static std::recursive_mutex lock;
    return lock;
}

platform::Result<void> write_standard_output_locked(std::string_view bytes) {
    std::lock_guard<std::recursive_mutex> held(standard_output_lock());
    if (!holding) return platform::write_standard_output(bytes);
    const std::size_t count = held_count.load();
    if (bytes.size() > held_output_capacity - count) {
        if (auto written = write_out_held(); !written) return written;
        if (bytes.size() > held_output_capacity) return platform::write_standard_output(bytes);
    }
    const std::size_t start = held_count.load();
    std::memcpy(held_bytes + start, bytes.data(), bytes.size());
    held_count.store(start + bytes.size());
    return {};
}

HeldReportOutput::HeldReportOutput(bool hold) : holding_(hold) {
    if (!holding_) return;
    std::lock_guard<std::recursive_mutex> held(standard_output_lock());
    holding = true;
}

HeldReportOutput::~HeldReportOutput() { (void)stop(); }

platform::Result<void> HeldReportOutput::pass_on() {
    if (!holding_ || held_count.load(std::memory_order_relaxed) == 0) return {};
    std::lock_guard<std::recursive_mutex> held(standard_output_lock());
    return write_out_held();
}

platform::Result<void> HeldReportOutput::stop() {
    if (!holding_) return {};
    holding_ = false;
    std::lock_guard<std::recursive_mutex> held(standard_output_lock());
    holding = false;
    return write_out_held();
}

void write_out_held_output() noexcept { (void)write_out_held(); }

bool take_standard_output_for_good() noexcept {
    constexpr int tries = 10000;
    for (int attempt = 0; attempt < tries; ++attempt) {
        if (standard_output_lock().try_lock()) {
            write_out_held_for_crash();
            return true;
        }
        platform::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

bool take_held_standard_output_for_good() noexcept {
    if (held_count.load() == 0 || !standard_output_lock().try_lock()) return false;
    write_out_held_for_crash();
    return true;
}

}  // namespace harness
