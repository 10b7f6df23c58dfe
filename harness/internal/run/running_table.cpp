#include "harness/internal/run/running_table.hpp"

#include <functional>
#include <utility>

namespace harness::detail {

using namespace slot_state;

RunningTable::RunningTable(std::size_t count)
    : slots_(new RunningSlot[count]), in_order_(new RunningAtEnd[count]), count_(count) {}

RunningSlot* RunningTable::take(const TestDescriptor& test, std::shared_ptr<const CaptureBuffer> buffer) noexcept {
    for (std::size_t at = 0; at < count_; ++at) {
        RunningSlot& slot = slots_[at];
        // Read before the exchange: a failed exchange still takes the slot's
        // cache line from the processor of the test that holds it.
        if (slot.state.load(std::memory_order_relaxed) != free) continue;
        std::uintptr_t expected = free;
        if (!slot.state.compare_exchange_strong(expected, busy)) continue;
        slot.entry.test = &test;
        slot.entry.buffer = std::move(buffer);
        expected = busy;
        if (slot.state.compare_exchange_strong(expected, published)) return &slot;
        // Frozen while being filled: no reader looks at it, and it is never
        // handed out again.
        slot.entry = {};
        return nullptr;
    }
    return nullptr;
}

bool RunningTable::give_back(RunningSlot& slot) noexcept {
    std::uintptr_t expected = published;
    if (!slot.state.compare_exchange_strong(expected, busy)) return true;
    slot.entry = {};
    expected = busy;
    // Frozen meanwhile, the slot stays busy, which a reader skips.
    slot.state.compare_exchange_strong(expected, free);
    return false;
}

void RunningTable::freeze() noexcept {
    for (std::size_t at = 0; at < count_; ++at) slots_[at].state.fetch_or(frozen);
}

namespace {

bool comes_before(const RunningAtEnd& left, const RunningAtEnd& right) {
    if (left.test->name != right.test->name) return left.test->name < right.test->name;
    return std::less<>()(left.test, right.test);
}

}  // namespace

std::span<const RunningAtEnd> RunningTable::frozen_in_order() noexcept {
    std::size_t found = 0;
    for_each_frozen([&](const RunningEntry& entry) {
        // Insertion in order: no more tests than can run at once.
        std::size_t place = found++;
        const RunningAtEnd added{entry.test, entry.buffer.get()};
        while (place > 0 && comes_before(added, in_order_[place - 1])) {
            in_order_[place] = in_order_[place - 1];
            --place;
        }
        in_order_[place] = added;
    });
    return std::span<const RunningAtEnd>(in_order_.get(), found);
}

}  // namespace harness::detail
