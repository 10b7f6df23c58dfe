// What a child receives and sends back: arguments, environment, and its
// three standard streams as pipes or the null device.
#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "environment_rows.hpp"
#include "platform/env.hpp"
#include "platform/process.hpp"
#include "probe_child.hpp"
#include "tests/support/program_run.hpp"

namespace {

using namespace std::chrono_literals;
using platform_test::probe_command;
using test_support::require;
using test_support::run_program;

// What the probe prints for its arguments: "<byte count>:<bytes>" each.
std::string args_record(const std::vector<std::string>& args) {
    std::string record;
    for (const std::string& arg : args) record += std::to_string(arg.size()) + ":" + arg;
    return record;
}

TEST(PlatformProcessArgs, ReachTheChildByteForByte) {
    // Each row is one start. The rows gather what a command line has to
    // quote or must not expand: empty arguments, blanks, quotes,
    // backslashes (alone, doubled, before a quote, at the end), non-ASCII
    // text, and characters a shell would interpret.
    const std::vector<std::vector<std::string>> rows = {
        {},
        {""},
        {"", "middle", ""},
        {"plain", "with space", "  padded  ", "tab\there"},
        {"quote\"inside", "\"", "\"\"", "'single'", "\"quoted with space\""},
        {"back\\slash", "trailing\\", "space then trailing \\", "\\\\server\\share\\", "\\\"", "a\\\\\"b", "\\\\"},
        {"\xC3\xBCn\xC3\xAF" "c\xC3\xB6" "d\xC3\xA9", "\xE6\x97\xA5\xE6\x9C\xAC", "smile \xF0\x9F\x98\x80"},
        {"*", "?", "$HOME", "%PATH%", "a&b|c>d<e^f", "`x`", ";", "~"},
    };
    for (const auto& args : rows) {
        SCOPED_TRACE(args_record(args));
        std::vector<std::string> probe_args = {"args"};
        probe_args.insert(probe_args.end(), args.begin(), args.end());
        auto result = run_program(probe_command(probe_args));
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(result.out, args_record(args));
    }
}

TEST(PlatformProcessEnv, PairsApplyOnTopOfTheInheritedEnvironmentInOrder) {
    require(platform::set_env("PLATFORM_PROBE_INHERITED", "from parent"), "set inherited variable");
    require(platform::unset_env("PLATFORM_PROBE_NEVER_SET"), "unset variable");

    struct Row {
        std::vector<std::pair<std::string, std::string>> pairs;
        std::string name;
        std::string expected;
    };
    const std::vector<Row> rows = {
        {{}, "PLATFORM_PROBE_INHERITED", "set:from parent"},
        {{{"PLATFORM_PROBE_INHERITED", "from command"}}, "PLATFORM_PROBE_INHERITED", "set:from command"},
        {{{"PLATFORM_PROBE_NEW", "first"}}, "PLATFORM_PROBE_NEW", "set:first"},
        {{{"PLATFORM_PROBE_NEW", "first"}, {"PLATFORM_PROBE_NEW", "second"}}, "PLATFORM_PROBE_NEW", "set:second"},
        {{{"PLATFORM_PROBE_NEW", "first"}, {"PLATFORM_PROBE_OTHER", "x"}}, "PLATFORM_PROBE_OTHER", "set:x"},
        {{{"PLATFORM_PROBE_NEW", ""}}, "PLATFORM_PROBE_NEW", "set:"},
        {{{"PLATFORM_PROBE_NEW", "a=b c"}}, "PLATFORM_PROBE_NEW", "set:a=b c"},
        {{{"PLATFORM_PROBE_NEW", "\xC3\xBC\xE2\x98\x83"}}, "PLATFORM_PROBE_NEW", "set:\xC3\xBC\xE2\x98\x83"},
        {{{"PLATFORM_PROBE_NEW", "x"}}, "PLATFORM_PROBE_NEVER_SET", "unset"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name + " expected " + row.expected);
        auto command = probe_command({"env", row.name});
        command.env = row.pairs;
        auto result = run_program(command);
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(result.out, row.expected);
    }
    // The pairs reach the child only.
    EXPECT_FALSE(platform::get_env("PLATFORM_PROBE_NEW").is_set());
}

TEST(PlatformProcessEnv, RemovedNamesAreNotInheritedAndPairsStillApply) {
    for (const auto& [name, value] : platform_test::inherited_by_rows) {
        require(platform::set_env(name, value), "set inherited variable");
    }
    require(platform::unset_env("PLATFORM_PROBE_NEVER_SET"), "unset variable");
    for (const platform_test::EnvironmentRow& row : platform_test::environment_rows) {
        SCOPED_TRACE(row.name + " expected " + row.expected);
        auto result = run_program(platform_test::environment_probe(row));
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(result.out, row.expected);
    }
    // The removal concerns the child only.
    for (const auto& [name, value] : platform_test::inherited_by_rows) {
        EXPECT_EQ(platform::get_env(name).value, value);
        require(platform::unset_env(name), "unset inherited variable");
    }
}

TEST(PlatformProcessEnv, RemovedNamesThatCannotExistAreRefused) {
    // A name with '=' would read as the start of another entry's value.
    for (const std::string& name : {std::string(), std::string("A=B"), std::string("A\0B", 3)}) {
        SCOPED_TRACE(name);
        auto command = probe_command({"env", "A"});
        command.removed_env = {name};
        auto started = platform::Child::start(command);
        ASSERT_FALSE(started.ok()) << "started a child with id " << started.value().id();
        EXPECT_EQ(started.error().kind, platform::ErrorKind::InvalidInput) << platform::describe(started.error());
    }
}

// Bytes the child echoes back unchanged on both platforms: no line feed,
// carriage return or Ctrl-Z, which a Windows C runtime's text mode would
// translate.
std::string echo_payload(std::size_t size) {
    const std::string pattern = "stdin payload \xC3\xBC\xE2\x98\x83 0123456789 \"quoted\" \\ |";
    std::string payload;
    while (payload.size() < size) payload += pattern;
    payload.resize(size);
    return payload;
}

TEST(PlatformProcessStreams, StdinPipeIsEchoedAndClosingItEndsTheChildsInput) {
    auto command = probe_command({"echo-stdin"});
    command.stdin_mode = platform::Stdio::Pipe;
    platform::Child child = require(platform::Child::start(command), "start probe");
    auto input = child.take_stdin();
    ASSERT_TRUE(input.has_value());
    EXPECT_FALSE(child.take_stdin().has_value()) << "a pipe can be taken once";

    // Larger than any pipe buffer: the child echoes while we still write,
    // so the writing runs beside the reading.
    const std::string payload = echo_payload(1024 * 1024 + 17);
    platform::Result<void> written;
    std::thread writer([&] {
        written = input->write_all(payload);
        input->close();
    });
    auto output = platform::read_both_to_end(child.take_stdout(), child.take_stderr());
    writer.join();
    ASSERT_TRUE(written.ok()) << platform::describe(written.error());
    ASSERT_TRUE(output.ok()) << platform::describe(output.error());
    EXPECT_EQ(require(child.wait(), "wait for probe"), 0) << output.value().stderr_bytes;
    EXPECT_EQ(output.value().stdout_bytes.size(), payload.size());
    EXPECT_TRUE(output.value().stdout_bytes == payload) << "echoed bytes differ";
}

TEST(PlatformProcessStreams, NullStdinReadsEndOfFileAtOnce) {
    auto result = run_program(probe_command({"echo-stdin"}));
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "");
}

TEST(PlatformProcessStreams, NullStdoutAndStderrSwallowOutput) {
    auto command = probe_command({"flood", "100000"});
    command.stdout_mode = platform::Stdio::Null;
    command.stderr_mode = platform::Stdio::Null;
    platform::Child child = require(platform::Child::start(command), "start probe");
    EXPECT_FALSE(child.take_stdout().has_value());
    EXPECT_FALSE(child.take_stderr().has_value());
    EXPECT_FALSE(child.take_stdin().has_value());
    EXPECT_EQ(require(child.wait(), "wait for probe"), 0);
}

TEST(PlatformProcessStreams, EightMebibytesOnBothStdoutAndStderrDrainTogether) {
    // The probe alternates chunks between the two streams, so reading one
    // to its end before the other would block both sides for ever.
    const std::size_t size = 8 * 1024 * 1024;
    auto result = run_program(probe_command({"flood", std::to_string(size)}));
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out.size(), size);
    EXPECT_EQ(result.err.size(), size);
    EXPECT_EQ(static_cast<std::size_t>(std::count(result.out.begin(), result.out.end(), 'o')), result.out.size());
    EXPECT_EQ(static_cast<std::size_t>(std::count(result.err.begin(), result.err.end(), 'e')), result.err.size());
}

TEST(PlatformProcessStreams, ReadWithinALimitDrainsBothToTheirEndsAsWithoutOne) {
    // The limit is far beyond the run, so only the streams' ends stop it.
    const std::size_t size = 8 * 1024 * 1024;
    platform::Child child = require(platform::Child::start(probe_command({"flood", std::to_string(size)})), "start");
    auto read = require(platform::read_both_within(child.take_stdout(), child.take_stderr(), 1h), "read");
    EXPECT_EQ(require(child.wait(), "wait for probe"), 0);
    EXPECT_TRUE(read.ended);
    EXPECT_EQ(read.output.stdout_bytes, std::string(size, 'o'));
    EXPECT_EQ(read.output.stderr_bytes, std::string(size, 'e'));
}

TEST(PlatformProcessStreams, ReadWithinALimitGivesUpOnOutputThatAProcessTheChildStartedHolds) {
    // The holder inherits all of the probe's streams and lives as long as
    // this test holds its input, so the output cannot end, however long
    // the read waited; the probe's own words are out before the read.
    auto command = probe_command({"leave-holder", "words \xC3\xBC"});
    command.stdin_mode = platform::Stdio::Pipe;
    platform::Child child = require(platform::Child::start(command), "start probe");
    std::optional<platform::PipeWriter> holders_input = child.take_stdin();
    ASSERT_EQ(require(child.wait(), "wait for probe"), 0);

    auto read = require(platform::read_both_within(child.take_stdout(), child.take_stderr(), 1s), "read");
    EXPECT_FALSE(read.ended);
    EXPECT_EQ(read.output.stdout_bytes, "words \xC3\xBC");
    EXPECT_EQ(read.output.stderr_bytes, "words \xC3\xBC");
}

TEST(PlatformProcessStreams, ReadWithinALimitStopsAtItAlsoWhileBytesKeepComing) {
    // More than the probe can write in the limit, on both streams, so there
    // is always something to read. Once the read has given up, the pipes
    // are closed, and the probe's next write fails and ends it.
    platform::Child child =
        require(platform::Child::start(probe_command({"flood", "1000000000000000"})), "start probe");
    auto read = require(platform::read_both_within(child.take_stdout(), child.take_stderr(), 1s), "read");
    EXPECT_FALSE(read.ended);
    EXPECT_NE(require(child.wait(), "wait for probe"), 0);
}

}  // namespace
