// The real check, stream_hook_race, started without some of its standard
// streams: the first descriptors it opens itself (the interrupt's pipe
// above all) must not take the place of a closed one. Its report then
// fails to be written, and the run ends as an output error does (status
// 101, the error on standard error where there is one), never as if an
// interrupt had come. POSIX only: streams closed at the start.
#include <gtest/gtest.h>

#include <cerrno>
#include <ostream>
#include <string>
#include <vector>

#include "clean_run.hpp"
#include "platform/error.hpp"

namespace {

using e2e::ProgramRun;
using test_support::PosixSetup;

const std::string check_program = CHECK_PROGRAM_PATH;

const std::string bad_descriptor_error =
    "error: io error when listing tests: " + platform::describe(platform::os_error_from_code(EBADF)) + "\n";

struct ClosedStreams {
    const char* label;
    bool stdin_closed;
    int err;  // test_support::piped, or -1: closed
    std::string expected_err;
};

void PrintTo(const ClosedStreams& row, std::ostream* out) { *out << row.label; }

struct Invocation {
    std::vector<std::string> args;
    e2e::EnvList env;
};

// The report's first byte differs with the form (a line break, a JSON
// object, a listing), and so did the status each used to end with.
const std::vector<Invocation> invocations = {
    {{}, {}},
    {{"-Z", "unstable-options", "--format", "json"}, {{"ALLOW_UNSTABLE_OPTIONS", "1"}}},
    {{"--list"}, {}},
};

class CheckWithClosedStreams : public ::testing::TestWithParam<ClosedStreams> {};

TEST_P(CheckWithClosedStreams, EndsAsAnOutputError) {
    const ClosedStreams& row = GetParam();
    for (const Invocation& invocation : invocations) {
        SCOPED_TRACE(invocation.args.empty() ? "run" : invocation.args.back());
        PosixSetup setup;
        setup.stdin_closed = row.stdin_closed;
        setup.out = -1;
        setup.err = row.err;
        const ProgramRun ending =
            e2e::clean_run(check_program, invocation.args, invocation.env, {.posix = setup});
        EXPECT_EQ(ending.failed_step, "");
        EXPECT_EQ(ending.signal, 0);
        EXPECT_EQ(ending.status, 101);
        EXPECT_EQ(ending.err, row.expected_err);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Streams, CheckWithClosedStreams,
    ::testing::Values(ClosedStreams{"input_and_output", true, test_support::piped, bad_descriptor_error},
                      ClosedStreams{"output_and_error", false, -1, ""}),
    [](const ::testing::TestParamInfo<ClosedStreams>& info) { return std::string(info.param.label); });

}  // namespace
