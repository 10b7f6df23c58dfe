// The README's list of the options that need unlocking against the option
// table: every unstable option and format is named there, and nothing else,
// with the variables that stand in for them; the refusal it quotes is the
// one a locked command line gets.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "command_line_fixture.hpp"
#include "harness/internal/cli/option_table.hpp"
#include "platform/fs.hpp"
#include "tests/support/markdown.hpp"
#include "tests/support/require.hpp"

namespace {

const char* const heading = "### Options that need unlocking";

std::string readme_section() {
    const std::string readme = test_support::require(platform::read_file(README_PATH), "README.md");
    return test_support::markdown_section(readme, heading);
}

TEST(UnstableOptionsDoc, ReadmeNamesEveryUnstableOptionAndNoOther) {
    const std::string section = readme_section();
    ASSERT_FALSE(section.empty()) << "README.md has no section " << heading;
    std::set<std::string> spans;
    std::set<std::string> options;
    for (const std::string& span : test_support::markdown_code_spans(section)) {
        spans.insert(span);
        if (span.starts_with("--")) options.insert(span);
    }

    // Of --format, only the values json and junit are unstable.
    std::set<std::string> unstable{"--format json", "--format junit"};
    for (const harness::OptionDefinition& option : harness::option_table()) {
        if (!option.unstable) continue;
        unstable.insert("--" + std::string(option.long_name));
        if (!option.variable.empty()) {
            EXPECT_TRUE(spans.contains(std::string(option.variable)))
                << "the README does not name " << option.variable << ", which stands in for --" << option.long_name;
        }
    }
    EXPECT_EQ(options, unstable);
}

TEST(UnstableOptionsDoc, ReadmeQuotesTheRefusalOfALockedOption) {
    const std::string section = readme_section();
    const std::string refusal = cli_test::parse({"--shuffle"}).error();
    EXPECT_NE(section.find("\n    error: " + refusal + "\n"), std::string::npos)
        << "the README does not show the refusal: error: " << refusal;
}

}  // namespace
