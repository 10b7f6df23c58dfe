// A main of one's own around harness::run_tests (tests/suites/fixture): the
// suite-wide fixture is torn down after the tests, with the status they
// ended with, and the main's own end is its own.
#include "run_case.hpp"
#include "sample_texts.hpp"

namespace {

using e2e::RunCase;
using e2e::sample::summary;

const std::string program = FIXTURE_SUITE_PATH;

const std::string set_up = "fixture: set up inventory\n";

std::string torn_down(int requests, int status) {
    return "fixture: torn down after " + std::to_string(requests) + " requests; status " + std::to_string(status) +
           "\n";
}

const std::string failing_run =
    "\nrunning 1 test\ntest fails_on_purpose ... FAILED\n\nfailures:\n\n---- fails_on_purpose stdout ----\n" +
    e2e::sample::failure_report("fails_on_purpose", "tests/suites/fixture/fixture_tests.cpp:13:18", "on purpose",
                                true) +
    "\n\nfailures:\n    fails_on_purpose\n" + summary(false, 0, 1, 0, 0, 1);

class FixtureSuite : public ::testing::TestWithParam<RunCase> {};

TEST_P(FixtureSuite, TearsDownAfterTheTestsWithTheirStatus) { e2e::expect_run(program, GetParam()); }

INSTANTIATE_TEST_SUITE_P(
    Ends, FixtureSuite,
    ::testing::Values(
        RunCase{"passing_run", {"--test-threads", "1"}, {}, 0,
                set_up + "\nrunning 2 tests\ntest fails_on_purpose ... ignored\ntest uses_the_service ... ok\n" +
                    summary(true, 1, 0, 1, 0, 0) + torn_down(1, 0)},
        RunCase{"failing_run", {"--ignored"}, {}, 101, set_up + failing_run + torn_down(0, 101)},
        RunCase{"listing", {"--list"}, {}, 0,
                set_up + "fails_on_purpose: test\nuses_the_service: test\n\n2 tests, 0 benchmarks\n" + torn_down(0, 0)},
        RunCase{"option_error", {"--no-such-option"}, {}, 101, set_up + torn_down(0, 101),
                "error: Unrecognized option: 'no-such-option'\n"},
        // The run is over once run_tests returns: the main's exit is not a
        // test's, and ends the process with the status it asks for.
        RunCase{"exit_in_teardown_after_a_pass", {"--exact", "uses_the_service"}, {{"FIXTURE_EXIT_IN_TEARDOWN", "1"}},
                0, set_up + "\nrunning 1 test\ntest uses_the_service ... ok\n" + summary(true, 1, 0, 0, 0, 1) +
                       torn_down(1, 0)},
        RunCase{"exit_in_teardown_after_a_failure", {"--ignored"}, {{"FIXTURE_EXIT_IN_TEARDOWN", "1"}}, 101,
                set_up + failing_run + torn_down(0, 101)}),
    e2e::case_name);

}  // namespace
