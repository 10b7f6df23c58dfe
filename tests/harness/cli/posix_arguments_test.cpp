// POSIX only: arguments are bytes there, so a child can be given one that
// is not UTF-8. (On Windows the platform layer starts children from UTF-8
// texts only, so an unpaired surrogate cannot be passed from here.)
#include <string>

#include "command_line_fixture.hpp"
#include "tests/support/program_run.hpp"

namespace {

TEST(CliPosixArguments, AnArgumentThatIsNotUtf8IsAnOptionError) {
    const test_support::ProgramRun run = test_support::run_program(CLI_PROBE_PATH, {"ok", "caf\xE9"});
    EXPECT_EQ(run.status, 101);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "error: Argument 'caf\xEF\xBF\xBD' is not valid Unicode\n");
}

}  // namespace
