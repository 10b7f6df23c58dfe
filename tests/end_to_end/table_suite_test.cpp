// The suite of tests from tables (tests/suites/table) run as a user runs
// it: each row a test of its own in the listing, the filters, --exact and
// the reports, a failing row named in its report; the other checks' failure
// reports; and the run split into shards by the environment.
#include <map>
#include <sstream>

#include "platform/fs.hpp"
#include "run_case.hpp"
#include "sample_texts.hpp"
#include "tests/support/temp_dir.hpp"

namespace {

using e2e::RunCase;
using e2e::sample::failure_report;
using e2e::sample::summary;

const std::string program = TABLE_SUITE_PATH;
// Equals the lines of every_entry, 11 written there and 5 from parses_rows. The rows below also
// write 16, 15, 14 and 8 as plain numbers, so a new suite entry means changing those too.
constexpr int table_size = 16;

// Positions are matched to the line and column, so moving a check in the suite's sources changes
// the text expected here.
std::string source(std::string_view file_and_position) {
    return "tests/suites/table/" + std::string(file_and_position);
}

// Kept apart because the listings filtered by parses:: expect exactly these five lines, and
// every_entry ends with them.
const std::string parses_rows =
    "parses::decimal: test\n"
    "parses::empty: test\n"
    "parses::hex: test\n"
    "parses::negative: test\n"
    "parses::octal: test\n";

const std::string every_entry =
    "check_eq_bytes: test\n"
    "check_eq_containers: test\n"
    "check_eq_floating_point: test\n"
    "check_ge: test\n"
    "check_near: test\n"
    "check_passes: test\n"
    "check_throws: test\n"
    "joins::none: test\n"
    "joins::two: test\n"
    "later::none: test\n"
    "later::two: test\n" +
    parses_rows;

// Fixes the order of the result lines, which with more threads is the order of finishing. The
// arguments come in by value, so a copy is extended: {"later::", "--ignored"} becomes
// {"--test-threads", "1", "later::", "--ignored"}.
std::vector<std::string> one_at_a_time(std::vector<std::string> args) {
    args.insert(args.begin(), {"--test-threads", "1"});
    return args;
}

// The report is marked as the process's first, which brings the backtrace note with it. That fits
// only a run whose first failure is this test.
std::string failed_block(std::string_view test, std::string_view position, std::string_view message) {
    return "---- " + std::string(test) + " stdout ----\n" + failure_report(test, source(position), message, true) +
           "\n";
}

// The whole standard output of a run that selects one test and sees it fail. The summary counts 16
// - 1 = 15 filtered out, so arguments that match a second test break both the header and the
// counts.
std::string failed_run(std::string_view test, std::string_view position, std::string_view message) {
    return "\nrunning 1 test\ntest " + std::string(test) + " ... FAILED\n\nfailures:\n\n" +
           failed_block(test, position, message) + "\nfailures:\n    " + std::string(test) + "\n" +
           summary(false, 0, 1, 0, 0, table_size - 1);
}

class TableSuite : public ::testing::TestWithParam<RunCase> {};

TEST_P(TableSuite, PrintsEveryByte) { e2e::expect_run(program, GetParam()); }

// The counts follow from the filters. parses::, joins:: and later:: select 5 + 2 + 2 = 9 rows and
// --skip octal drops one, leaving 8; the two later:: rows are ignored, so 6 pass, and 16 - 8 = 8
// are filtered out. Skipping octal keeps the status at 0, since that row fails when run.
INSTANTIATE_TEST_SUITE_P(
    Rows, TableSuite,
    ::testing::Values(
        RunCase{"lists_each_row", {"--list"}, {}, 0, every_entry + "\n16 tests, 0 benchmarks\n"},
        RunCase{"filter_takes_a_table", {"--list", "parses::"}, {}, 0, parses_rows + "\n5 tests, 0 benchmarks\n"},
        RunCase{"exact_takes_one_row", {"--list", "--exact", "parses::hex"}, {}, 0,
                "parses::hex: test\n\n1 test, 0 benchmarks\n"},
        RunCase{"exact_takes_no_table_name", {"--list", "--exact", "parses"}, {}, 0, "0 tests, 0 benchmarks\n"},
        RunCase{"runs_the_passing_rows", one_at_a_time({"parses::", "joins::", "later::", "--skip", "octal"}), {}, 0,
                "\nrunning 8 tests\n"
                "test joins::none ... ok\n"
                "test joins::two ... ok\n"
                "test later::none ... ignored, not yet\n"
                "test later::two ... ignored, not yet\n"
                "test parses::decimal ... ok\n"
                "test parses::empty ... ok\n"
                "test parses::hex ... ok\n"
                "test parses::negative ... ok\n" +
                    summary(true, 6, 0, 2, 0, 8)},
        RunCase{"ignored_rows_run_when_asked", one_at_a_time({"later::", "--ignored"}), {}, 101,
                "\nrunning 2 tests\ntest later::none ... ok\ntest later::two ... FAILED\n\nfailures:\n\n"
                "---- later::two stdout ----\n" +
                    failure_report("later::two", source("table_tests.cpp:64:23"),
                                   "assertion `left != right` failed\n  left: 2\n right: 2", true) +
                    "\n\nfailures:\n    later::two\n" + summary(false, 1, 1, 0, 0, 14)},
        RunCase{"a_failing_row_names_itself", one_at_a_time({"--exact", "parses::octal"}), {}, 101,
                failed_run("parses::octal", "table_tests.cpp:54:23",
                           "assertion `left == right` failed: parsing 017\n  left: optional(17)\n right: optional(15)")},
        RunCase{"floating_point_reads_back", {"--exact", "check_eq_floating_point"}, {}, 101,
                failed_run("check_eq_floating_point", "checks_tests.cpp:23:23",
                           "assertion `left == right` failed\n  left: 0.30000000000000004\n right: 0.3")},
        RunCase{"containers_print", {"--exact", "check_eq_containers"}, {}, 101,
                failed_run("check_eq_containers", "checks_tests.cpp:28:23",
                           "assertion `left == right` failed: the groups\n  left: [(\"a\", [1, 2])]\n"
                           " right: [(\"a\", [1, 3])]")},
        RunCase{"anything_else_by_its_bytes", {"--exact", "check_eq_bytes"}, {}, 101,
                failed_run("check_eq_bytes", "checks_tests.cpp:32:23",
                           "assertion `left == right` failed\n  left: 8-byte object <01 00 00 00 02 00 00 00>\n"
                           " right: 8-byte object <01 00 00 00 03 00 00 00>")},
        RunCase{"ordering", {"--exact", "check_ge"}, {}, 101,
                failed_run("check_ge", "checks_tests.cpp:36:23",
                           "assertion `left >= right` failed: enough room\n  left: 2\n right: 3")},
        RunCase{"near", {"--exact", "check_near"}, {}, 101,
                failed_run("check_near", "checks_tests.cpp:40:25",
                           "assertion `|left - right| <= 0.125` failed\n  left: 0.25\n right: 0.5")},
        RunCase{"throws", {"--exact", "check_throws"}, {}, 101,
                failed_run("check_throws", "checks_tests.cpp:55:50",
                           "assertion `call throws std::invalid_argument` failed\n"
                           "  thrown: std::runtime_error: \"disk full\"")},
        RunCase{"passing_checks", {"--exact", "check_passes"}, {}, 0,
                "\nrunning 1 test\ntest check_passes ... ok\n" + summary(true, 1, 0, 0, 0, 15)}),
    e2e::case_name);

// The JUnit class of a row is its table, the name its row.
TEST(TableSuiteReports, JunitNamesTheTableAndTheRow) {
    const e2e::ProgramRun run = e2e::clean_run(
        program, {"-Z", "unstable-options", "--format", "junit", "--exact", "parses::hex"}, {e2e::unlocked});
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.out.find("<testcase classname=\"parses\" name=\"hex\""), std::string::npos) << run.out;
}

// "name" per test that ran, from a pretty report's result lines.
std::map<std::string, int> tests_that_ran(const std::string& out) {
    std::map<std::string, int> ran;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        if (!line.starts_with("test ")) continue;
        const std::size_t end = line.find(" ... ");
        // The summary line also starts with "test " but holds no " ... ", so it drops out here. In
        // "test parses::hex ... ok" the separator is at 16, and substr(5, 11) gives "parses::hex".
        // The result is not looked at, so a failed or ignored test counts as well.
        if (end != std::string::npos) ++ran[line.substr(5, end - 5)];
    }
    return ran;
}

TEST(Shards, EachSelectedTestRunsInExactlyOneShard) {
    const std::vector<std::string> args = {"--test-threads", "1", "parses::", "joins::"};
    const std::map<std::string, int> whole = tests_that_ran(e2e::clean_run(program, args).out);
    // 5 parses:: rows and 2 joins:: rows. Without this check, reports with no readable result
    // lines would give two empty maps, which compare equal.
    ASSERT_EQ(whole.size(), 7u);
    std::map<std::string, int> over_shards;
    for (const char* index : {"0", "1", "2"}) {
        const e2e::ProgramRun run =
            e2e::clean_run(program, args, {{"TEST_TOTAL_SHARDS", "3"}, {"TEST_SHARD_INDEX", index}});
        // Adding up the counts shows both kinds of mistake: a test run by two shards ends with 2,
        // and one run by none has no entry.
        for (const auto& [name, count] : tests_that_ran(run.out)) over_shards[name] += count;
    }
    EXPECT_EQ(over_shards, whole);
}

// Shares are dealt out after the filter. Among the five parses:: rows, counted from 0, index 1 of
// 2 takes positions 1 and 3, empty and negative; in the full listing those are at 12 and 14, which
// are both even. The 14 filtered out are 11 lost to the filter and 3 to the other shard.
TEST(Shards, TakeTheirShareAndCountTheRestAsFilteredOut) {
    test_support::TempDir dir("shard");
    const std::string status_file = dir.join("status");
    e2e::expect_run(program,
                    RunCase{"second_of_two",
                            one_at_a_time({"parses::"}),
                            {{"TEST_TOTAL_SHARDS", "2"}, {"TEST_SHARD_INDEX", "1"}, {"TEST_SHARD_STATUS_FILE", status_file}},
                            0,
                            "\nrunning 2 tests\ntest parses::empty ... ok\ntest parses::negative ... ok\n" +
                                summary(true, 2, 0, 0, 0, 14)});
    // Only the file's presence is checked, not its content.
    EXPECT_TRUE(platform::path_exists(status_file));
}

// The shard settings are those that cut the run above to two rows, yet all five are expected.
TEST(Shards, ListingListsEveryTest) {
    e2e::expect_run(program, RunCase{"listing", {"--list", "parses::"},
                                     {{"TEST_TOTAL_SHARDS", "2"}, {"TEST_SHARD_INDEX", "1"}}, 0,
                                     parses_rows + "\n5 tests, 0 benchmarks\n"});
}

// The index counts from 0, so 2 is the first value out of range for a total of 2. Empty standard
// output means that not even the header with the number of tests was written.
TEST(Shards, AMalformedShardStopsTheRunBeforeAnyTest) {
    const e2e::ProgramRun run =
        e2e::clean_run(program, {"parses::"}, {{"TEST_TOTAL_SHARDS", "2"}, {"TEST_SHARD_INDEX", "2"}});
    EXPECT_EQ(run.status, 101);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("thread 'main' ("), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("TEST_SHARD_INDEX is `2`, should be a number below TEST_TOTAL_SHARDS (2).\n"),
              std::string::npos)
        << run.err;
}

}  // namespace
