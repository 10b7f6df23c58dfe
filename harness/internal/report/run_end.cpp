/*
 * Splits pieces of any length across one fixed buffer, so writing them needs no allocation.
 */
#include "harness/internal/report/run_end.hpp"

#include <cstring>

namespace harness {

void EndOutput::operator()(std::string_view bytes) noexcept {
    while (!bytes.empty()) {
        // Flushing first keeps room above zero, so each pass advances: 600 bytes into an empty
        // buffer pass on 512 and leave 88 held.
        if (used_ == sizeof buffer_) flush();
        const std::size_t room = sizeof buffer_ - used_;
        const std::size_t taken = bytes.size() < room ? bytes.size() : room;
        std::memcpy(buffer_ + used_, bytes.data(), taken);
        used_ += taken;
        bytes.remove_prefix(taken);
    }
}

void EndOutput::flush() noexcept {
    if (used_ > 0) write_(std::string_view(buffer_, used_));
    used_ = 0;
}

}  // namespace harness
