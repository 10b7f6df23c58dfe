// The four reports over a run of fuzzed tests: names, outcomes, failure and
// ignore messages and captured bytes all come from the input, and the run
// goes through make_report and on_run_event into memory. Every JSON line
// must parse and carry the repaired texts; the JUnit document must parse,
// stay on one line and carry them; pretty and terse must show every byte
// of the repaired output they show at all. The input is read with
// FuzzedDataProvider: the seeds hold their numbers at the end, one byte
// each, and their texts at the front, each ended by a backslash and one more
// byte (a backslash in a text is doubled).
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "fuzz/property.hpp"
#include "fuzz/xml_document.hpp"
#include "harness/internal/report/junit_names.hpp"
#include "harness/internal/report/make_report.hpp"
#include "harness/internal/report/on_run_event.hpp"
#include "harness/internal/report/report_sink.hpp"
#include "harness/internal/report/run_tally.hpp"
#include "harness/internal/text/utf8_repair.hpp"
#include "platform/utf8.hpp"

namespace {

using harness::TestOutcome;

// make_run casts a number from 0 to 5 to this type, so a new value needs a wider range there, a
// case in outcome_of and a decision in each report's rules on shown output.
enum class Kind { Ok, Failed, FailedWithMessage, Ignored, TimedOut, Bench };

struct FuzzedTest {
    // Its name and ignore message are views into the texts of the run that holds this test, so it
    // must not outlive that run.
    harness::TestDescriptor descriptor;
    Kind kind = Kind::Ok;
    std::string message;  // FailedWithMessage
    std::string captured;
};

struct FuzzedRun {
    harness::TestOptions options;
    std::vector<FuzzedTest> tests;
    // A deque leaves its elements in place when it grows at the end. In a vector, growth would
    // move the strings, and views into short ones, which are stored inside the string object,
    // would dangle. A copy of the run would have views into the first run's texts.
    std::deque<std::string> texts;  // what the descriptors' views point into
};

// The order of the Consume calls is the seeds' format: moving, adding or removing one changes what
// the existing seeds mean. When the input runs out, the provider still returns values, so every
// input gives a complete run.
FuzzedRun make_run(FuzzedDataProvider& input) {
    FuzzedRun run;
    run.options.format = input.PickValueInArray({harness::ReportFormat::Pretty, harness::ReportFormat::Terse,
                                                 harness::ReportFormat::Json, harness::ReportFormat::Junit});
    // Without colour there are no escape sequences, so the checks can compare plain text.
    run.options.color = harness::ColorChoice::Never;
    run.options.show_output = input.ConsumeBool();
    run.options.test_threads = input.ConsumeIntegralInRange<std::uint64_t>(1, 2);
    if (input.ConsumeBool()) run.options.time_limits = harness::TimeLimits{};
    // Zero tests is a valid run, and each report must handle it.
    const std::size_t count = input.ConsumeIntegralInRange<std::size_t>(0, 8);
    for (std::size_t i = 0; i < count; ++i) {
        FuzzedTest test;
        test.kind = static_cast<Kind>(input.ConsumeIntegralInRange<int>(0, 5));
        test.descriptor.test_type = input.PickValueInArray({harness::TestType::Unit, harness::TestType::Integration,
                                                            harness::TestType::Documentation,
                                                            harness::TestType::Unknown});
        // emplace_back returns the string in its final place, and the name becomes a view of it.
        // Names may be empty, repeated or invalid UTF-8, so the checks match tests by position and
        // not by name.
        test.descriptor.name = run.texts.emplace_back(input.ConsumeRandomLengthString(64));
        if (test.kind == Kind::Ignored) {
            test.descriptor.ignore = true;
            // An ignored test comes with or without a reason, so both forms reach the reports.
            if (input.ConsumeBool()) test.descriptor.ignore_message = run.texts.emplace_back(input.ConsumeRandomLengthString(64));
        }
        if (test.kind == Kind::FailedWithMessage) test.message = input.ConsumeRandomLengthString(64);
        // Every kind gets output, even ignored tests and benchmarks, so that the checks can also
        // prove that a report leaves it out.
        test.captured = input.ConsumeRandomLengthString(256);
        run.tests.push_back(std::move(test));
    }
    return run;
}

TestOutcome outcome_of(const FuzzedTest& test) {
    switch (test.kind) {
        case Kind::Ok: return TestOutcome::Ok{};
        case Kind::Failed: return TestOutcome::Failed{};
        case Kind::FailedWithMessage: return TestOutcome::FailedWithMessage{test.message};
        case Kind::Ignored: return TestOutcome::Ignored{};
        case Kind::TimedOut: return TestOutcome::TimedOut{};
        case Kind::Bench: break;
    }
    // Benchmarks leave the switch and end here, which gives every path a return value. The figures
    // are fixed, as no check looks at them.
    return TestOutcome::Bench{{1234.5, 10, 0, 12345}};
}

// The run, event by event, as the run loop hands it over; the report's
// whole output.
std::string report_text(const FuzzedRun& run) {
    // Shared with the sink's lambda, which moves into the report; the text stays alive for
    // whichever of the two lasts longer.
    auto text = std::make_shared<std::string>();
    harness::ReportSink sink(
        [text](std::string_view bytes) -> harness::OutputResult {
            text->append(bytes);
            return {};
        },
        nullptr);
    // make_run sets the thread count to 1 or 2 in every run, so the optional can be read without a
    // test.
    auto report = harness::make_report(run.options, *run.options.test_threads, 0, {}, std::move(sink));
    harness::RunTally tally;
    tally.show_output = run.options.show_output;
    auto deliver = [&](harness::RunEvent event) {
        fuzz::require(harness::on_run_event(std::move(event), tally, *report).ok(), "a memory sink takes every event");
    };
    // The order matters: the filter count and the run's start come first, then waiting and
    // finished for one test after another, and the finish last. Tests never overlap here, even
    // with two threads in the options.
    deliver(harness::RunEvent::FilteredOut{0});
    deliver(harness::RunEvent::RunStart{run.tests.size(), std::nullopt});
    for (std::size_t i = 0; i < run.tests.size(); ++i) {
        const FuzzedTest& test = run.tests[i];
        deliver(harness::RunEvent::TestWaiting{test.descriptor});
        harness::FinishedTest result;
        result.id = i;
        result.descriptor = test.descriptor;
        result.outcome = outcome_of(test);
        result.captured = test.captured;
        // Times are present only with time limits, so reports are tried with and without them.
        // Test 0 gets 0 ms and test 3 gets 21 ms.
        if (run.options.time_limits) result.exec_time = std::chrono::milliseconds(i * 7);
        deliver(harness::RunEvent::TestFinished{std::move(result)});
    }
    // Set before run_finish, which is handed the tally and could not see a later change.
    tally.suite_time = std::chrono::milliseconds(10);
    fuzz::require(report->run_finish(tally).ok(), "a memory sink takes the run's finish");
    return *text;
}

// Output of an ignored, failed or timed-out test is expected whenever there is some. A passed test
// needs show_output, and a benchmark never shows it.
bool output_in_json(const FuzzedTest& test, bool show_output) {
    if (test.captured.empty() || test.kind == Kind::Bench) return false;
    return show_output || test.kind != Kind::Ok;
}

void check_json(const FuzzedRun& run, const std::string& text) {
    // The loop below counts on this: with a last line break, each search finds an end. Otherwise
    // end would be npos and end + 1 would wrap to 0.
    fuzz::require(text.ends_with('\n'), "the JSON report ends with a line break");
    std::vector<nlohmann::json> results;
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = text.find('\n', start);
        const std::string_view line = std::string_view(text).substr(start, end - start);
        // For "a\nb\n" the lines start at 0 and 2, and the next start, 4, is the size, which ends
        // the loop.
        start = end + 1;
        fuzz::require(platform::is_valid_utf8(line), "every JSON line is UTF-8");
        nlohmann::json value;
        try {
            value = nlohmann::json::parse(line);
        } catch (const nlohmann::json::exception&) {
            fuzz::require(false, "every JSON line parses");
        }
        fuzz::require(value.is_object(), "every JSON line is an object");
        // A test may have a "started" line and a result line, both with its name. Only the latter
        // is kept, and lines without a name, which belong to the whole run, are passed over.
        const bool result = value.contains("name") && value.value("event", "") != "started";
        if (result) results.push_back(std::move(value));
    }
    // The counts must agree before the loop below, which uses one index for both lists.
    fuzz::require(results.size() == run.tests.size(), "each test has one result line");
    for (std::size_t i = 0; i < results.size(); ++i) {
        const FuzzedTest& test = run.tests[i];
        const nlohmann::json& line = results[i];
        // Reading a missing key of a const object with [] is undefined in nlohmann::json; here the
        // key exists, because only lines with a name were kept.
        fuzz::require(line["name"] == harness::repair_utf8(test.descriptor.name), "a result line carries the name");
        if (output_in_json(test, run.options.show_output)) {
            // A missing member reads as "!" instead of throwing, so it goes through the same
            // comparison as a wrong text.
            fuzz::require(line.value("stdout", "!") == harness::repair_utf8(test.captured),
                          "a result line carries the captured output");
        } else {
            fuzz::require(!line.contains("stdout"), "an output not shown is not in the line");
        }
        if (test.kind == Kind::FailedWithMessage) {
            fuzz::require(line.value("message", "!") == harness::repair_utf8(test.message),
                          "a failure line carries the message");
        }
    }
}

// What XML carries of a text (see fuzz_text.cpp): forbidden characters as
// U+FFFD, everything else as it was.
std::string xml_carried(std::string_view bytes) {
    // Repair comes first, so the loop meets only whole UTF-8 sequences and can go byte by byte.
    const std::string text = harness::repair_utf8(bytes);
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        // Of the control characters below 0x20, XML 1.0 permits just tab, line feed and carriage
        // return. The bytes "a", 0x01, "b" thus become "a", U+FFFD, "b".
        if (byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\r') {
            out += "\xEF\xBF\xBD";
        } else if (text.compare(i, 3, "\xEF\xBF\xBE") == 0 || text.compare(i, 3, "\xEF\xBF\xBF") == 0) {
            out += "\xEF\xBF\xBD";
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

// Narrower than the JSON rule: a timed-out test and a benchmark show no output here, whatever
// show_output says.
bool output_in_junit(const FuzzedTest& test, bool show_output) {
    if (test.captured.empty()) return false;
    if (test.kind == Kind::Ok) return show_output;
    return test.kind == Kind::Failed || test.kind == Kind::FailedWithMessage;
}

// Looks at direct children only and steps over text nodes. A null parent gives an empty list, so a
// document without a root fails the count of suites instead of being dereferenced. The nodes
// belong to the document, which must outlive the list.
std::vector<xmlNode*> child_elements(xmlNode* parent, std::string_view name) {
    std::vector<xmlNode*> found;
    for (xmlNode* node = parent == nullptr ? nullptr : parent->children; node != nullptr; node = node->next) {
        if (node->type == XML_ELEMENT_NODE && reinterpret_cast<const char*>(node->name) == name) found.push_back(node);
    }
    return found;
}

void check_junit(const FuzzedRun& run, const std::string& text) {
    // The first line break must be the last byte, so a break inside a fuzzed name or output may
    // not appear raw.
    fuzz::require(text.find('\n') == text.size() - 1, "the JUnit document is one line");
    const fuzz::XmlDocument document = fuzz::parse_xml(text);
    fuzz::require(document != nullptr, "the JUnit document parses");
    const std::vector<xmlNode*> suites = child_elements(xmlDocGetRootElement(document.get()), "testsuite");
    fuzz::require(suites.size() == 1, "the document has one test suite");
    const std::vector<xmlNode*> cases = child_elements(suites.front(), "testcase");
    std::size_t next = 0;
    for (const FuzzedTest& test : run.tests) {
        // Ignored tests have no testcase, so next counts apart from the test's index: with passed,
        // ignored and failed tests, the failed one is testcase 1, not 2.
        if (test.kind == Kind::Ignored) continue;
        fuzz::require(next < cases.size(), "each test but an ignored one has a testcase");
        xmlNode* testcase = cases[next++];
        harness::JunitNames names = harness::junit_names(test.descriptor);
        // The report puts this prefix before a benchmark's class name: "a" is expected as
        // "benchmark::a".
        if (test.kind == Kind::Bench) names.classname = "benchmark::" + names.classname;
        fuzz::require(fuzz::xml_attribute(testcase, "classname") == xml_carried(names.classname) &&
                          fuzz::xml_attribute(testcase, "name") == xml_carried(names.name),
                      "a testcase carries its names");
        const std::vector<xmlNode*> outputs = child_elements(testcase, "system-out");
        if (output_in_junit(test, run.options.show_output)) {
            fuzz::require(outputs.size() == 1 && fuzz::xml_content(outputs.front()) == xml_carried(test.captured),
                          "a testcase carries the captured output");
        } else {
            fuzz::require(outputs.empty(), "an output not shown is not in the testcase");
        }
        if (test.kind == Kind::FailedWithMessage) {
            const std::vector<xmlNode*> failures = child_elements(testcase, "failure");
            fuzz::require(failures.size() == 1 &&
                              fuzz::xml_attribute(failures.front(), "message") == xml_carried(test.message),
                          "a failure carries the message");
        }
    }
    // Together with the bound checked in the loop, this makes the match exact: neither too few
    // testcases nor too many.
    fuzz::require(next == cases.size(), "no testcase is left over");
}

// The closing sections' blocks, in the order the report writes them.
std::vector<std::string> expected_blocks(const FuzzedRun& run) {
    const bool terse = run.options.format == harness::ReportFormat::Terse;
    // Name t, output "x" and message "m" give "---- t stdout ----", then "xnote: m" on the next
    // line. Output and message are joined before the repair, since a cut-off sequence at the end
    // of the output is judged with what follows it. The name goes in unrepaired.
    auto block = [](const FuzzedTest& test) {
        std::string output = test.captured;
        if (test.kind == Kind::FailedWithMessage) output += "note: " + test.message;
        // A test with neither output nor note has no block. A failure with a message has one even
        // if the message is empty, as "note: " is added first.
        if (output.empty()) return std::string();
        return "---- " + std::string(test.descriptor.name) + " stdout ----\n" + harness::repair_utf8(output) + "\n";
    };
    std::vector<std::string> blocks;
    // Each call goes through all tests, so blocks are grouped by section and keep run order within
    // it. Ignored tests and benchmarks match no section.
    auto add_section = [&](auto shown) {
        for (const FuzzedTest& test : run.tests) {
            if (!shown(test)) continue;
            if (std::string text = block(test); !text.empty()) blocks.push_back(std::move(text));
        }
    };
    if (run.options.show_output) add_section([](const FuzzedTest& test) { return test.kind == Kind::Ok; });
    add_section([](const FuzzedTest& test) {
        return test.kind == Kind::Failed || test.kind == Kind::FailedWithMessage;
    });
    // The terse report is not expected to have a section for timed-out tests, so their output is
    // not looked for.
    if (!terse) add_section([](const FuzzedTest& test) { return test.kind == Kind::TimedOut; });
    return blocks;
}

void check_human(const FuzzedRun& run, const std::string& text) {
    std::size_t from = 0;
    for (const std::string& block : expected_blocks(run)) {
        const std::size_t at = text.find(block, from);
        fuzz::require(at != std::string::npos, "every shown output is there whole, in order");
        // Searching on from behind the match enforces the order, and two tests with equal blocks
        // need two copies in the text. A block of 30 bytes found at 10 moves the search to 40.
        from = at + block.size();
    }
    fuzz::require(text.ends_with("\n\n"), "the report ends with the summary line and an empty line");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    // The run must stay alive and unchanged until the check is done, because the descriptors point
    // into its texts and the expected output is worked out from it.
    const FuzzedRun run = make_run(input);
    const std::string text = report_text(run);
    switch (run.options.format) {
        case harness::ReportFormat::Json: check_json(run, text); break;
        case harness::ReportFormat::Junit: check_junit(run, text); break;
        case harness::ReportFormat::Pretty:
        // Both formats share one check; what differs between them is settled in expected_blocks.
        case harness::ReportFormat::Terse: check_human(run, text); break;
    }
    return 0;
}
