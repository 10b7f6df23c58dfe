// The process entry of stream_hook_race: its one test (check/race/),
// registered as any test is, handed to the harness.
#include "harness/registry.hpp"
#include "harness/run_harness.hpp"
#include "platform/leftover_guard.hpp"
#include "platform/signals.hpp"
#include "platform/stdio.hpp"

int main() {
    // First, before this process opens any descriptor of its own: a
    // standard stream it was started without must stay closed, not turn
    // into the interrupt's pipe or a tool's pipe, which would take the
    // report's bytes.
    platform::keep_closed_standard_streams_closed();
    // Next, while this is the only thread: the tool's processes end with
    // this process, however it ends, and on POSIX its sandbox homes are
    // removed then too. Without it, only an interrupt cleans up.
    (void)platform::start_leftover_guard();
    // Line breaks are "\n" on both targets, and a closed standard output
    // is an output error, not the end of the process.
    platform::use_binary_standard_streams();
    platform::ignore_broken_pipe_signal();
    // An interrupt (Ctrl-C, SIGTERM, a closed console) removes the sandbox
    // homes and ends the tool's processes before it ends the run. Without
    // it (the handling could not be set up), an interrupt ends the run as
    // it always would; the check itself is no different.
    (void)platform::clean_up_leftovers_on_interrupt();

    harness::run_harness(harness::static_test_table());
    return 0;
}
