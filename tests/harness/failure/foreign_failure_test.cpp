// Exceptions that were not raised through raise_failure: the payload the
// outcome rules get, and the failure report written when the worker
// catches them.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "child.hpp"
#include "harness/internal/failure/capture.hpp"
#include "harness/descriptor.hpp"
#include "harness/failure.hpp"
#include "harness/internal/failure/failure_report.hpp"
#include "harness/internal/failure/foreign_failure.hpp"
#include "platform/thread.hpp"

namespace report_capture_test {
namespace {

struct CustomValue {
    int code = 7;
};

struct ForeignCase {
    const char* label;
    std::function<void()> throws;
    std::optional<std::string> text;  // the payload's text, when it is one
    std::string type_name;            // otherwise its type
};

const std::source_location raised_site = std::source_location::current();

// As the worker would: the test's buffer as target, the function called,
// whatever escapes it caught and settled.
struct Settled {
    harness::FailurePayload payload;
    std::string captured;
};

Settled settle(const harness::TestDescriptor& test, const std::function<void()>& throws) {
    harness::install_failure_reporter();
    auto buffer = std::make_shared<harness::CaptureBuffer>();
    harness::set_capture_target(buffer);
    Settled settled;
    try {
        throws();
        ADD_FAILURE() << "nothing was thrown";
    } catch (...) {
        settled.payload = harness::settle_caught_exception(test);
    }
    harness::clear_capture_target();
    settled.captured = buffer->copy_out();
    // The first report of the process may carry the note line.
    if (settled.captured.ends_with(harness::backtrace_note)) {
        settled.captured.resize(settled.captured.size() - harness::backtrace_note.size());
    }
    return settled;
}

TEST(ForeignFailure, PayloadIsTheMessageTextOrTheTypeAndTheReportShowsTheTestsPosition) {
    harness::TestDescriptor test;
    test.name = "some_test";
    test.source_path = "tests/some_test.cpp";
    test.start_line = 12;
    test.start_col = 4;
    const std::string id = std::to_string(platform::current_thread_os_id());

    const std::vector<ForeignCase> cases = {
        {"std::exception", [] { throw std::runtime_error("disk full"); }, "disk full", ""},
        {"derived std::exception", [] { throw std::out_of_range("index 9 of 3"); }, "index 9 of 3", ""},
        {"thrown std::string", [] { throw std::string("thrown text"); }, "thrown text", ""},
        {"thrown literal", [] { throw "literal text"; }, "literal text", ""},
        {"int", [] { throw 42; }, std::nullopt, "int"},
        {"a type of the test's own", [] { throw CustomValue{}; }, std::nullopt,
         "report_capture_test::(anonymous namespace)::CustomValue"},
        {"pointer", [] { throw static_cast<double*>(nullptr); }, std::nullopt, "double*"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        Settled settled = settle(test, c.throws);
        EXPECT_EQ(settled.payload.text, c.text);
        if (!c.text) {
            EXPECT_EQ(settled.payload.type_name, c.type_name);
        }
        std::string message = c.text ? *c.text : std::string(harness::non_text_payload_message);
        EXPECT_EQ(settled.captured, expected_report("main", id, "tests/some_test.cpp:12:4", message));
    }
}

TEST(ForeignFailure, RaisedFailureIsNotReportedTwiceAndUnknownPositionShowsAsSuch) {
    const std::string id = std::to_string(platform::current_thread_os_id());
    harness::TestDescriptor without_path;
    without_path.name = "generated_test";

    Settled raised = settle(without_path, [] { harness::raise_failure("raised the usual way", raised_site); });
    EXPECT_EQ(raised.payload.text, std::optional<std::string>("raised the usual way"));
    // Only the report written where it was raised, with its own position.
    EXPECT_EQ(raised.captured, expected_report("main", id, raised_site, "raised the usual way"));

    Settled foreign = settle(without_path, [] { throw std::logic_error("no position known"); });
    EXPECT_EQ(foreign.captured, expected_report("main", id, "<unknown>", "no position known"));
}

TEST(ForeignFailure, ThePathOfATableMadeAtRunTimeEndsWhereItsViewEnds) {
    // A descriptor may view part of a longer text: the report shows that
    // part, not the text up to its terminating zero.
    const std::string paths = "tests/made_at_run_time.cpp;tests/other.cpp";
    harness::TestDescriptor test;
    test.name = "made_at_run_time";
    test.source_path = std::string_view(paths).substr(0, paths.find(';'));
    test.start_line = 3;
    test.start_col = 9;
    const std::string id = std::to_string(platform::current_thread_os_id());

    Settled settled = settle(test, [] { throw std::runtime_error("from a table"); });
    EXPECT_EQ(settled.captured, expected_report("main", id, "tests/made_at_run_time.cpp:3:9", "from a table"));
}

}  // namespace
}  // namespace report_capture_test
