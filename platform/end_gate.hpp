#pragma once
// The one gate through which this process ends by any of the ends that the
// watchers see (platform/end_watchers.hpp: a crash, a call of exit or one
// of its kin) and by its own ways of ending (exit_process and the like).
// Whoever takes it first ends the process; a thread that comes second
// waits at the gate for that end, so that a report being written is never
// cut short by another end and the status is the first end's. Not for use
// outside platform/.

namespace platform::detail {

enum class EndGate {
    Taken,       // it was free: this thread ends the process
    HeldAlready  // this thread took it before: an end inside its own end
};

// Takes the gate for the calling thread. A thread that finds another
// holding it never returns. Lock-free and allocation-free: safe in a
// signal handler.
EndGate take_end_gate() noexcept;

// Never returns: leaves the end of the process to whoever holds the gate.
// Safe in a signal handler.
[[noreturn]] void wait_for_process_end() noexcept;

}  // namespace platform::detail
