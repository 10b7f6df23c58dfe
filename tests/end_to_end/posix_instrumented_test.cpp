// What the end of main does for the tools built into a program, done by
// the harness before it ends the process: the coverage counts written
// (tests/suites/instrumented, built with --coverage), and the leak check run,
// a leak failing the run with the sanitizer's report (built with
// -fsanitize=address). Linux builds only.
#include <algorithm>
#include <filesystem>

#include "masking.hpp"
#include "run_case.hpp"
#include "sample_texts.hpp"
#include "tests/support/temp_dir.hpp"

namespace {

using e2e::RunCase;
using e2e::sample::summary;

// The .gcda files under the folder, by name.
std::vector<std::string> counts_written(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (entry.path().extension() == ".gcda") names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

TEST(Coverage, CountsAreWrittenAfterARunAndAListing) {
    const std::vector<std::string> expected = {"coverage_tests.cpp.gcda", "sample_main.cpp.gcda"};
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{}, {"--list"}, {"--exact", "no_such_test"}}) {
        test_support::TempDir counts("coverage");
        const e2e::ProgramRun run = e2e::clean_run(COVERAGE_SUITE_PATH, args, {{"GCOV_PREFIX", counts.path()}});
        SCOPED_TRACE(args.empty() ? "run" : args[0]);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(counts_written(counts.path()), expected);
    }
}

const e2e::EnvList leak_detection = {{"ASAN_OPTIONS", "detect_leaks=1"}};

TEST(LeakCheck, ALeakFailsAPassingRunWithTheSanitizersReport) {
    const e2e::ProgramRun run = e2e::clean_run(LEAK_SUITE_PATH, {"--exact", "leaks_400_bytes"}, leak_detection);
    EXPECT_EQ(run.status, 101);
    EXPECT_EQ(e2e::mask_run_figures(run.out),
              "\nrunning 1 test\ntest leaks_400_bytes ... ok\n" + summary(true, 1, 0, 0, 0, 1));
    EXPECT_NE(run.err.find("ERROR: LeakSanitizer: detected memory leaks"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("Direct leak of 400 byte(s) in 1 object(s)"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("in leaks_400_bytes tests/suites/instrumented/leak_tests.cpp:"), std::string::npos)
        << run.err;
    EXPECT_TRUE(run.err.ends_with("error: the leak check found memory that was never freed (above)\n")) << run.err;
}

TEST(LeakCheck, NoLeakNoReport) {
    e2e::expect_run(LEAK_SUITE_PATH, RunCase{"no_leak", {"--exact", "frees_what_it_takes"}, leak_detection, 0,
                                             "\nrunning 1 test\ntest frees_what_it_takes ... ok\n" +
                                                 summary(true, 1, 0, 0, 0, 1)});
}

TEST(LeakCheck, TurnedOffItFindsNothing) {
    e2e::expect_run(LEAK_SUITE_PATH, RunCase{"off", {"--exact", "leaks_400_bytes"}, {{"ASAN_OPTIONS", "detect_leaks=0"}},
                                             0, "\nrunning 1 test\ntest leaks_400_bytes ... ok\n" +
                                                    summary(true, 1, 0, 0, 0, 1)});
}

}  // namespace
