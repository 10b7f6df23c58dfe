// The hundred-test suite run as a user would, a few times in each of the
// ways that once crashed or hung the Windows build: every byte compared.
// scripts/stress-tests.sh runs the same command lines hundreds of times.
#include <gtest/gtest.h>

#include <string>

#include "clean_run.hpp"
#include "machine_report_case.hpp"
#include "masking.hpp"

namespace {

// Builds the whole expected output of the suite once per test, then runs the program repeatedly
// and compares each run with it. One test uses four threads and terse output, the other one thread
// and JSON lines. Both stop at the first run that fails, and the trace says which run that was.
const std::string program = MANY_TESTS_SUITE_PATH;
constexpr int runs = 3;

// Two digits, so 7 gives many_07 and name order equals number order up to 99.
std::string test_name(int number) { return "many_" + std::to_string(number / 10) + std::to_string(number % 10); }

const std::string summary = "\ntest result: ok. 100 passed; 0 failed; 0 ignored; 0 measured; 0 filtered out; "
                            "finished in X.XXs\n\n";

TEST(ManyTests, FourThreadsTerse) {
    // Dots carry no names, so the order in which four threads finish cannot show. The count
    // follows 87 dots, and the other 13 complete the hundred.
    const std::string expected =
        "\nrunning 100 tests\n" + std::string(87, '.') + " 87/100\n" + std::string(13, '.') + summary;
    for (int run = 0; run < runs; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        e2e::ProgramRun result = e2e::clean_run(program, {"-q", "--test-threads", "4"});
        EXPECT_EQ(e2e::mask_run_figures(result.out), expected);
        EXPECT_EQ(result.err, "");
        EXPECT_EQ(result.status, 0);
        // EXPECT failures do not end the test, so without this each later run could repeat the
        // same long mismatch.
        if (HasFailure()) return;
    }
}

TEST(ManyTests, OneThreadJsonLines) {
    std::string expected = "{ \"type\": \"suite\", \"event\": \"started\", \"test_count\": 100 }\n";
    // With one thread, each test's started line is directly followed by its result.
    for (int number = 0; number < 100; ++number) {
        const std::string name = test_name(number);
        expected += "{ \"type\": \"test\", \"event\": \"started\", \"name\": \"" + name + "\" }\n";
        expected += "{ \"type\": \"test\", \"name\": \"" + name + "\", \"event\": \"ok\" }\n";
    }
    expected +=
        "{ \"type\": \"suite\", \"event\": \"ok\", \"passed\": 100, \"failed\": 0, \"ignored\": 0, \"measured\": 0, "
        "\"filtered_out\": 0, \"exec_time\": T }\n";
    const e2e::MachineCase row{"one_thread_json", e2e::MachineFormat::Json, {"--test-threads", "1"}, {}, 0, expected};
    for (int run = 0; run < runs; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        e2e::expect_machine_run(program, row);
        if (HasFailure()) return;
    }
}

}  // namespace
