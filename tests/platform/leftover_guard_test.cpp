// The leftover guard against a process that crashes: a guarded child ends
// with it, and on Windows (a job object) so does what that child started
// first of all; a child that is not guarded runs on. The guarding process
// is a probe that starts the guard, a child (spawn-holder) that starts a
// holder at once, and then crashes; child and holder run until this test
// closes their input, unless the guard ends them first.
#include <chrono>
#include <cstdint>
#include <string>

#include "platform/child.hpp"
#include "probe_child.hpp"

namespace {

using namespace std::chrono_literals;
using platform_test::probe_command;
using test_support::require;

// Whether the guard ends the processes a guarded child started, as well as
// the child: set by the build for the target.
constexpr bool guard_ends_descendants = GUARD_ENDS_DESCENDANTS;

struct Ids {
    std::uint32_t child = 0;
    std::uint32_t holder = 0;
};

// "<child> <holder>;"
Ids parse_ids(const std::string& text) {
    Ids ids;
    const std::size_t space = text.find(' ');
    if (space == std::string::npos || !text.ends_with(';')) return ids;
    ids.child = static_cast<std::uint32_t>(std::stoul(text.substr(0, space)));
    ids.holder = static_cast<std::uint32_t>(std::stoul(text.substr(space + 1)));
    return ids;
}

// Far beyond what the system takes to end a process; such a wait only
// keeps a broken guard from hanging the test.
constexpr auto ending_wait = 30s;

bool ends(std::uint32_t id) { return require(platform::wait_for_process_exit(id, ending_wait), "wait for end"); }
bool has_ended(std::uint32_t id) { return require(platform::wait_for_process_exit(id, 0ms), "ask for end"); }

TEST(PlatformLeftoverGuard, EndsAGuardedChildWhenTheGuardingProcessCrashes) {
    for (bool guarded : {true, false}) {
        SCOPED_TRACE(guarded ? "guarded" : "not guarded");
        auto command = probe_command({"guard-and-crash", guarded ? "guarded" : "plain"});
        command.stdin_mode = platform::Stdio::Pipe;
        platform::Child guarding = require(platform::Child::start(command), "start the guarding probe");
        std::optional<platform::PipeWriter> input = guarding.take_stdin();
        auto output = require(platform::read_both_to_end(guarding.take_stdout(), guarding.take_stderr()), "read");
        EXPECT_NE(require(guarding.wait(), "wait for the guarding probe"), 0) << output.stderr_bytes;
        const Ids ids = parse_ids(output.stdout_bytes);
        ASSERT_NE(ids.child, 0u) << output.stdout_bytes << output.stderr_bytes;

        if (guarded) {
            EXPECT_TRUE(ends(ids.child)) << "the guarded child outlived the crash";
            if (guard_ends_descendants) {
                EXPECT_TRUE(ends(ids.holder)) << "what the guarded child started first outlived the crash";
            } else {
                EXPECT_FALSE(has_ended(ids.holder)) << "the keeper ends only the children it was told of";
            }
        } else {
            EXPECT_FALSE(has_ended(ids.child));
            EXPECT_FALSE(has_ended(ids.holder));
        }
        // Whatever still holds ends with its input.
        input->close();
        EXPECT_TRUE(ends(ids.child));
        EXPECT_TRUE(ends(ids.holder));
    }
}

}  // namespace
