/*
 * Builds the whole help text as one string and returns it without printing: a usage line, a block
 * for each option table entry that is shown in help, then a fixed explanation. A block has the
 * option's names on the left and its help text, wrapped, on the right. Wrapping breaks the text
 * into words and refills rows from them, so runs of spaces in the table's texts collapse to one,
 * while their line breaks hold.
 */
#include "harness/internal/cli/help.hpp"

#include <vector>

#include "harness/internal/cli/option_table.hpp"

namespace harness {

namespace {

// The help text of every option starts in this column and wraps at this
// width, whatever the length of the option's names.
constexpr std::size_t text_column = 24;
// Counts the text without its indent, in bytes: a full row ends at column 24 + 54 = 78.
constexpr std::size_t text_width = 54;

// Appended as it stands, never wrapped, so its lines must be broken by hand.
constexpr std::string_view explanation = R"(

The FILTER string is tested against the name of all tests, and only those
tests whose names contain the filter are run. Multiple filter strings may
be passed, which will run all tests matching any of the filters.

By default, all tests are run in parallel. This can be altered with the
--test-threads flag when running tests (set it to 1).

By default, the tests are run in alphabetical order. Use --shuffle to run
the tests in random order. Pass the generated "shuffle seed" to
--shuffle-seed to run the tests in the same order again. Note that
--shuffle and --shuffle-seed do not affect whether the tests are run in
parallel.

All tests have their standard output and standard error captured by default.
This can be overridden with the --no-capture flag to a value other than "0".
Logging is not captured by default.

Test Attributes:

    HARNESS_TEST(name)          - Marks the function that follows as a test.
                                  It takes no arguments.
    HARNESS_BENCH(name, timer)  - Marks the function that follows as a
                                  benchmark. It takes one argument, the
                                  benchmark timer, under the name timer.
    HARNESS_SHOULD_PANIC        - Written after the test's name, as in
                                  HARNESS_TEST(name, HARNESS_SHOULD_PANIC): the
                                  test passes only if it fails by raising a
                                  failure. HARNESS_SHOULD_PANIC_WITH("text")
                                  also requires the failure message to contain
                                  the text.
    HARNESS_IGNORE              - Written after the test's name, as in
                                  HARNESS_TEST(name, HARNESS_IGNORE): the test
                                  is skipped in normal runs and is run with
                                  --ignored or --include-ignored.
                                  HARNESS_IGNORE_WITH("reason") also records
                                  the reason shown for it.
)";

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// The words are views into line, so they are valid only as long as the text behind it.
std::vector<std::string_view> split_words(std::string_view line) {
    std::vector<std::string_view> words;
    std::size_t at = 0;
    while (at < line.size()) {
        while (at < line.size() && is_space(line[at])) ++at;
        std::size_t start = at;
        while (at < line.size() && !is_space(line[at])) ++at;
        // Trailing spaces bring the scan to the end with no word begun; the test keeps an empty
        // word out.
        if (at > start) words.push_back(line.substr(start, at - start));
    }
    return words;
}

// Every line of the text starts a row of its own; a word that does not
// fit on the current row starts the next one.
std::vector<std::string> wrap(std::string_view text) {
    std::vector<std::string> rows;
    std::size_t at = 0;
    // With <=, a text that is empty or ends in a line break gets one more pass over an empty line,
    // which adds no row.
    while (at <= text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string_view::npos) end = text.size();
        std::string row;
        for (std::string_view word : split_words(text.substr(at, end - at))) {
            // The 1 is the joining space: after a row of 50, a word of 3 still fits (54) and one
            // of 4 does not. A word longer than the width gets a row to itself, uncut.
            if (!row.empty() && row.size() + 1 + word.size() > text_width) {
                rows.push_back(std::move(row));
                // A moved-from string has unspecified content, so it is emptied before reuse.
                row.clear();
            }
            if (!row.empty()) row += ' ';
            row += word;
        }
        // Blank lines in the text leave no row.
        if (!row.empty()) rows.push_back(std::move(row));
        at = end + 1;
    }
    return rows;
}

std::string option_block(const OptionDefinition& option) {
    std::string block = "    ";
    if (!option.short_name.empty()) {
        block += "-";
        block += option.short_name;
        block += option.long_name.empty() ? " " : ", ";
    } else {
        // Aligns long names under those of options that have a short one.
        block += "    ";
    }
    if (!option.long_name.empty()) {
        block += "--";
        block += option.long_name;
        block += " ";
    }
    if (option.takes_value()) block += option.hint;

    // For short name h and long name help without a value, the names take 15 characters and 9
    // spaces follow. At 24 or more the text starts on the next line, so names and text never
    // touch.
    if (block.size() < text_column) {
        block.append(text_column - block.size(), ' ');
    } else {
        block += "\n";
        block.append(text_column, ' ');
    }

    const std::string row_break = "\n" + std::string(text_column, ' ');
    std::vector<std::string> rows = wrap(option.help);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (i > 0) block += row_break;
        block += rows[i];
    }
    return block;
}

}  // namespace

std::string render_help(std::string_view program_name) {
    std::string help = "Usage: " + std::string(program_name) + " [OPTIONS] [FILTERS...]\n\nOptions:\n";
    bool first = true;
    for (const OptionDefinition& option : option_table()) {
        // Skipping before the separator keeps hidden options from leaving empty lines.
        if (!option.shown_in_help) continue;
        if (!first) help += "\n";
        help += option_block(option);
        first = false;
    }
    help += "\n";
    help += explanation;
    return help;
}

}  // namespace harness
