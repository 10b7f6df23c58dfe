/*
 * Writes and reads back the records a child process prints, and builds or takes apart the report
 * text that tests compare. A child mode calls `write_record` for each labelled value, and the
 * parent passes the child's whole stdout to `parse_records`, which accepts nothing but records.
 * `expected_report` assembles a report from its parts, while `frames_of` reduces a backtrace to
 * functions and positions. Linking this code in also registers a global test environment.
 */
#include "child.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <stdexcept>

#include "platform/env.hpp"

namespace report_capture_test {

namespace {

// The in-process tests read their reports without a backtrace; the styles
// are tested in children, which set BACKTRACE themselves. (A child mode
// runs no tests, so a child keeps the BACKTRACE its parent gave it.)
class WithoutBacktrace : public testing::Environment {
    void SetUp() override { (void)platform::unset_env("BACKTRACE"); }
};
// Registered during static initialisation, hence before RUN_ALL_TESTS, which runs its SetUp ahead
// of the tests. GoogleTest owns and deletes the object.
testing::Environment* const without_backtrace = testing::AddGlobalTestEnvironment(new WithoutBacktrace);

}  // namespace

// The length counts bytes, so the content may itself hold colons and newlines; a label must not
// contain a colon.
void write_record(std::string_view label, std::string_view bytes) {
    std::string header = std::string(label) + ":" + std::to_string(bytes.size()) + ":";
    std::fwrite(header.data(), 1, header.size(), stdout);
    std::fwrite(bytes.data(), 1, bytes.size(), stdout);
    std::fflush(stdout);
}

std::map<std::string, std::string> parse_records(std::string_view text) {
    std::map<std::string, std::string> records;
    while (!text.empty()) {
        std::size_t colon = text.find(':');
        // A missing first colon carries over as npos, so the one check below covers both.
        std::size_t second = colon == std::string_view::npos ? colon : text.find(':', colon + 1);
        if (second == std::string_view::npos) throw std::runtime_error("malformed record: " + std::string(text));
        std::string label(text.substr(0, colon));
        std::size_t length = std::stoul(std::string(text.substr(colon + 1, second - colon - 1)));
        // For "main:5:hello" the colons are at 4 and 6, and 6 + 1 + 5 = 12 is exactly the size.
        if (second + 1 + length > text.size()) throw std::runtime_error("short record: " + label);
        // A repeated label keeps its last record.
        records[label] = std::string(text.substr(second + 1, length));
        text.remove_prefix(second + 1 + length);
    }
    return records;
}

std::string expected_report(std::string_view thread, std::string_view id, const std::source_location& site,
                            std::string_view message) {
    std::string position = std::string(site.file_name()) + ":" + std::to_string(site.line()) + ":" +
                           std::to_string(site.column());
    return expected_report(thread, id, position, message);
}

std::string expected_report(std::string_view thread, std::string_view id, std::string_view position,
                            std::string_view message) {
    return "\nthread '" + std::string(thread) + "' (" + std::string(id) + ") panicked at " + std::string(position) +
           ":\n" + std::string(message) + "\n";
}

std::vector<Frame> frames_of(std::string_view backtrace) {
    std::vector<Frame> frames;
    std::size_t start = 0;
    while (start < backtrace.size()) {
        std::size_t end = backtrace.find('\n', start);
        if (end == std::string_view::npos) end = backtrace.size();
        std::string_view line = backtrace.substr(start, end - start);
        std::size_t text = line.find_first_not_of(' ');
        std::size_t colon = line.find(": ");
        // Attaches to the latest frame; without one the line is dropped, as `back()` needs an
        // element.
        if (text != std::string_view::npos && line.substr(text).starts_with("at ") && !frames.empty()) {
            frames.back().at = line.substr(text + 3);
        } else if (colon != std::string_view::npos && colon > 0 &&
                   line.substr(0, colon).find_first_not_of(" 0123456789") == std::string_view::npos) {
            // In "   0: f(int)" only blanks and digits precede the first ": ", so the rest is the
            // function. Headings fail that test and are skipped.
            frames.push_back({std::string(line.substr(colon + 2)), {}});
        }
        start = end + 1;
    }
    return frames;
}

}  // namespace report_capture_test
