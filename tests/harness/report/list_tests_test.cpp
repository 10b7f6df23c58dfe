// --list: the listing lines and the log file's, and a log file that
// cannot be created ending the listing before anything is listed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/harness/test_entries.hpp"
#include "harness/internal/select/selection.hpp"
#include "harness/internal/report/list_tests.hpp"
#include "platform/fs.hpp"
#include "tests/support/temp_dir.hpp"

namespace loop_test {
namespace {

void bench_body(harness::Bencher&) {}

// The kind follows from the function type of the body, since the names "t" and "b" play no part in
// the check.
TEST(KindWord, TellsBenchmarksFromTests) {
    EXPECT_EQ(harness::kind_word(entry("t", &does_nothing)), "test");
    EXPECT_EQ(harness::kind_word(entry("b", &bench_body)), "benchmark");
}

class Listing : public testing::Test {
protected:
    test_support::TempDir dir{"listing"};
    const std::vector<harness::RegisteredTest> table{entry("alpha", &does_nothing), entry("beta_bench", &bench_body),
                                                     entry("gamma", &does_nothing, true)};
};

// Skipping "alpha" leaves two entries, which come out in table order. Standard output puts the
// name first and the log puts the kind first, and the terse format ends without a line of counts.
TEST_F(Listing, LogFileGetsKindAndNameOfEachSelectedEntry) {
    harness::TestOptions options;
    options.list = true;
    options.format = harness::ReportFormat::Terse;
    options.skip = {"alpha"};
    options.logfile = dir.join("list.log");
    // Old contents are written first, so the exact comparison at the end also shows that the log
    // is truncated and not appended to.
    ASSERT_TRUE(platform::write_file(*options.logfile, "old contents that must go\n").ok());

    testing::internal::CaptureStdout();
    auto listed = harness::list_tests(options, table);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "beta_bench: benchmark\ngamma: test\n");
    ASSERT_TRUE(listed.ok());
    auto logged = platform::read_file(*options.logfile);
    ASSERT_TRUE(logged.ok());
    EXPECT_EQ(logged.value(), "benchmark beta_bench\ntest gamma\n");
}

TEST_F(Listing, ALogFileInAMissingDirectoryIsTheListingsError) {
    harness::TestOptions options;
    options.list = true;
    options.logfile = platform::join_path(dir.join("missing"), "list.log");
    testing::internal::CaptureStdout();
    auto listed = harness::list_tests(options, table);
    // The capture is read before the first ASSERT, because a fatal return would leave standard
    // output redirected. Empty text shows that the log file is opened before the first line is
    // listed.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    ASSERT_FALSE(listed.ok());
    EXPECT_EQ(listed.error().kind, platform::ErrorKind::NotFound);
}

}  // namespace
}  // namespace loop_test
