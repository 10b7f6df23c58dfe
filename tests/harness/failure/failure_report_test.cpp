// The failure report's exact text, where it goes, the note line and the
// backtrace styles. Each case runs in a child process: the backtrace style
// and the note line are one-time states of a whole process.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "child.hpp"
#include "harness/internal/failure/backtrace_text.hpp"
#include "harness/internal/failure/failure_report.hpp"

namespace report_capture_test {
namespace {

using Variables = std::vector<std::pair<std::string, std::string>>;

// An empty BACKTRACE value could not stand in for this list: the table below expects the Short
// style for an empty value, while a child started with this list must come out as Off.
const Variables backtrace_unset = {{unset_backtrace_variable, "1"}};

// Whether text begins with prefix.
bool starts_with(const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; }

// The thread ids differ from run to run, so the child sends them back as records beside the
// captured text, and the expected reports are built from those ids.
TEST(FailureReport, CapturedReportsReadExactlyWithTheNoteOnceAndTheThreadsNames) {
    ProgramRun run = run_in_child_mode("reports-captured", backtrace_unset);
    ASSERT_EQ(run.status, 0) << run.err;
    // Nothing on standard error shows that a captured report goes to the target alone and is not
    // written to both places.
    EXPECT_EQ(run.err, "");
    auto records = parse_records(run.out);

    // The note follows the first report of the process only.
    EXPECT_EQ(records["main"],
              expected_report("main", records["main_id"], first_site, "first failure") +
                  std::string(harness::backtrace_note) +
                  expected_report("main", records["main_id"], second_site, "second failure\nover two lines"));
    // Neither of the two thread reports ends with the note. The main thread's first report has
    // used it up, so it is kept once for the process and not once for each thread.
    EXPECT_EQ(records["named"],
              expected_report("named_reporting_thread", records["named_id"], thread_site, "failed on a thread"));
    EXPECT_EQ(records["unnamed"], expected_report("<unnamed>", records["unnamed_id"], thread_site, "failed on a thread"));
    // The comparisons above take the ids from the child, so they would hold even if all the
    // threads gave the same id. These two checks rule that out for neighbouring pairs.
    EXPECT_NE(records["main_id"], records["named_id"]);
    EXPECT_NE(records["named_id"], records["unnamed_id"]);
}

TEST(FailureReport, WithoutTargetReportsGoToStandardErrorWithTheNoteOnce) {
    ProgramRun run = run_in_child_mode("reports-stderr", backtrace_unset);
    ASSERT_EQ(run.status, 0) << run.err;
    auto records = parse_records(run.out);
    // The whole of standard error is compared, so a second note after the last report, or any
    // stray line, fails here.
    EXPECT_EQ(run.err, expected_report("main", records["main_id"], first_site, "first failure") +
                           std::string(harness::backtrace_note) +
                           expected_report("main", records["main_id"], second_site, "second failure"));
}

TEST(FailureReport, MainThreadStopReportsOnStandardErrorAndEndsWith101) {
    ProgramRun run = run_in_child_mode("stop-on-main", backtrace_unset);
    EXPECT_EQ(run.status, 101);
    auto records = parse_records(run.out);
    // The one record is the thread id needed below. A child that ran on past the stop and printed
    // another record would be caught here.
    EXPECT_EQ(records.size(), 1u);
    EXPECT_EQ(run.err, expected_report("main", records["main_id"], stop_site,
                                       "TEST_THREADS is `0`, should be a positive integer.") +
                           std::string(harness::backtrace_note));
}

struct StyleCase {
    const char* label;
    Variables variables;
    // The style expected of the child. It is never sent; the child has to work it out from the
    // variables.
    harness::BacktraceStyle style;
};

// The text after a report: the note, a backtrace, or nothing.
struct Tail {
    std::string first;   // after the first report
    std::string second;  // after the second
};

// Cuts captured into what follows each report. For first + note + second the result is {note, ""}.
// A missing report gives a placeholder text instead of an exception, so the caller's comparison
// fails and prints which one was absent.
Tail tails_of(const std::string& captured, const std::string& first, const std::string& second) {
    Tail tail;
    if (!starts_with(captured, first)) return {"<first report missing>", ""};
    // The search starts behind the first report, so the second can't be matched inside it, and
    // whatever lies between the two is the first tail.
    std::size_t second_at = captured.find(second, first.size());
    if (second_at == std::string::npos) return {"<second report missing>", ""};
    tail.first = captured.substr(first.size(), second_at - first.size());
    tail.second = captured.substr(second_at + second.size());
    return tail;
}

TEST(FailureReport, BacktraceVariableChoosesNoteShortOrFullForm) {
    const std::vector<StyleCase> cases = {
        {"unset", backtrace_unset, harness::BacktraceStyle::Off},
        {"0", {{"BACKTRACE", "0"}}, harness::BacktraceStyle::Off},
        {"1", {{"BACKTRACE", "1"}}, harness::BacktraceStyle::Short},
        {"any other value", {{"BACKTRACE", "yes please"}}, harness::BacktraceStyle::Short},
        {"empty", {{"BACKTRACE", ""}}, harness::BacktraceStyle::Short},
        {"full", {{"BACKTRACE", "full"}}, harness::BacktraceStyle::Full},
        {"not valid Unicode", {{"BACKTRACE", "\xff\xfe"}}, harness::BacktraceStyle::Short},
    };
    // Each child shows one style only, so the frame counts are kept outside the loop and compared
    // once all the cases have run.
    std::size_t short_frames = 0;
    std::size_t full_frames = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        ProgramRun run = run_in_child_mode("reports-captured", c.variables, {.may_not_start = true});
        if (!run.start_error.empty()) {
            // Windows keeps the environment as UTF-16, which this side
            // cannot fill with bytes that are not UTF-8.
            EXPECT_STREQ(c.label, "not valid Unicode") << run.start_error;
            // Skipping is harmless for the counts: the earlier Short cases have already filled in
            // short_frames.
            continue;
        }
        ASSERT_EQ(run.status, 0) << run.err;
        auto records = parse_records(run.out);
        const std::string first = expected_report("main", records["main_id"], first_site, "first failure");
        const std::string second =
            expected_report("main", records["main_id"], second_site, "second failure\nover two lines");
        Tail tail = tails_of(records["main"], first, second);

        switch (c.style) {
            case harness::BacktraceStyle::Off:
                EXPECT_EQ(tail.first, harness::backtrace_note);
                EXPECT_EQ(tail.second, "");
                break;
            case harness::BacktraceStyle::Short:
                // Both tails are checked, because a backtrace follows every report, unlike the
                // plain note, which follows just the first.
                for (const std::string& backtrace : {tail.first, tail.second}) {
                    EXPECT_TRUE(starts_with(backtrace, "stack backtrace:\n")) << backtrace;
                    EXPECT_TRUE(backtrace.ends_with(harness::short_backtrace_note)) << backtrace;
                    EXPECT_GE(frames_of(backtrace).size(), 1u) << backtrace;
                }
                // It starts at the test's own function that raised.
                EXPECT_TRUE(starts_with(tail.first, "stack backtrace:\n   0: report_capture_test::failing_step("))
                    << tail.first;
                // This covers the whole tail, so harness frames below the test's function must be
                // gone as well as those above it.
                EXPECT_EQ(tail.first.find("harness::"), std::string::npos) << tail.first;
                short_frames = frames_of(tail.first).size();
                break;
            case harness::BacktraceStyle::Full:
                for (const std::string& backtrace : {tail.first, tail.second}) {
                    EXPECT_TRUE(starts_with(backtrace, "stack backtrace:\n")) << backtrace;
                    EXPECT_EQ(backtrace.find("note:"), std::string::npos) << backtrace;
                }
                // Everything, the failure machinery included.
                EXPECT_NE(tail.first.find(": harness::raise_failure("), std::string::npos) << tail.first;
                EXPECT_NE(tail.first.find(": report_capture_test::failing_step("), std::string::npos) << tail.first;
                full_frames = frames_of(tail.first).size();
                break;
        }
        // Checks both directions over the whole record: the plain note must be there for Off and
        // must be absent for Short and Full, even in the middle of a backtrace.
        EXPECT_EQ(records["main"].find(harness::backtrace_note) != std::string::npos,
                  c.style == harness::BacktraceStyle::Off);
    }
    // The short form leaves out the failure machinery and the harness, so it
    // has fewer frames than the full form of the same failure.
    EXPECT_LT(short_frames, full_frames);
    // Needed beside the comparison above, which would also hold with short_frames still at 0.
    EXPECT_GE(short_frames, 1u);
}

}  // namespace
}  // namespace report_capture_test
