#pragma once
// The table behind running_tests.hpp: one slot per test running right now,
// which the watchers of a run's end read from a signal handler or a
// crashing thread while other threads go on, with no lock and no
// allocation.
//
// A slot holds a test and its capture buffer together, published as one
// state word: a reader sees both or neither. A reader first freezes the
// table, since the process is ending: from then on no slot it can see
// changes. A test that ends leaves its slot as it is (its buffer stays
// alive through the slot's reference), and a test that starts finds no
// room. So nothing a reader holds is freed or handed to another test
// under it.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

#include <span>

#include "harness/descriptor.hpp"
#include "harness/internal/capture/capture.hpp"
#include "harness/internal/report/run_end.hpp"

namespace harness::detail {

struct RunningEntry {
    const TestDescriptor* test = nullptr;
    std::shared_ptr<const CaptureBuffer> buffer;
};

// A slot's state: free, busy (its owner is filling or emptying it, and no
// reader looks at it) or published; or'ed with frozen by a reader.
namespace slot_state {
inline constexpr std::uintptr_t free = 0;
inline constexpr std::uintptr_t frozen = 1;
inline constexpr std::uintptr_t busy = 2;
inline constexpr std::uintptr_t published = 4;
}  // namespace slot_state

struct RunningSlot {
    std::atomic<std::uintptr_t> state{slot_state::free};
    RunningEntry entry;  // written only by the slot's owner, while busy
};

class RunningTable {
public:
    explicit RunningTable(std::size_t count);

    // A slot for the test, filled and published; null when every slot is
    // taken or the table is frozen.
    RunningSlot* take(const TestDescriptor& test, std::shared_ptr<const CaptureBuffer> buffer) noexcept;
    // Hands the slot back (and drops its reference to the buffer), unless
    // the table was frozen while it was published: then it stays, and the
    // result is true.
    bool give_back(RunningSlot& slot) noexcept;

    // Any number of times, from any thread, in a signal handler too.
    void freeze() noexcept;

    // The entries published when the table was frozen, in slot order.
    // Only once freeze() has returned.
    template <class Each>
    void for_each_frozen(Each each) const {
        for (std::size_t at = 0; at < count_; ++at) {
            if (slots_[at].state.load() == (slot_state::published | slot_state::frozen)) each(slots_[at].entry);
        }
    }

    // The same by test name (and
    // descriptor for equal names), so that what is written does not depend
    // on which worker took which slot. Only once freeze() has returned, and
    // by one thread (the watcher that ends the process): the room for them
    // is made with the table.
    std::span<const RunningAtEnd> frozen_in_order() noexcept;

private:
    std::unique_ptr<RunningSlot[]> slots_;
    std::unique_ptr<RunningAtEnd[]> in_order_;
    std::size_t count_;
};

}  // namespace harness::detail
