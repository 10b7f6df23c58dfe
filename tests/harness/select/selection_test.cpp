// Which entries a run or a listing takes: filters, skip values, the
// should-panic exclusion and the three ignored selections.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/harness/test_entries.hpp"
#include "harness/internal/select/selection.hpp"

namespace loop_test {
namespace {

// The Bencher parameter is what makes this entry a benchmark. The body stays empty because
// selection never calls it here.
void bench_body(harness::Bencher&) {}

// Expected texts list names in this order, not by alphabet: beta stands before bench_sum here and
// in the results, so the rows also check that selection keeps the table's order. A new or renamed
// entry changes the rows without filters too.
std::vector<harness::RegisteredTest> table() {
    harness::RegisteredTest panics = entry("delta_panics", &does_nothing);
    // Set by hand because entry() takes only the name, the function and the ignore flag.
    panics.descriptor.should_panic = {harness::ShouldPanic::Kind::YesWithMessage, "boom"};
    return {entry("alpha_one", &does_nothing), entry("alpha_two", &does_nothing), entry("beta", &does_nothing),
            entry("bench_sum", &bench_body), panics, entry("gamma_ignored", &does_nothing, true)};
}

// "name" for a selected entry, "name(ignored)" when its ignore flag is set.
std::string selected(const harness::TestOptions& options) {
    std::string text;
    for (const harness::RegisteredTest& test : harness::select_tests(options, table())) {
        if (!text.empty()) text += " ";
        // The flag is read from the selected copy, not from the table, so a selection that clears
        // it shows the bare name.
        text += std::string(test.descriptor.name) + (test.descriptor.ignore ? "(ignored)" : "");
    }
    return text;
}

struct SelectionCase {
    const char* label;
    std::vector<std::string> filters;
    // Governs both lists: filters and skip values are matched as whole names when it is set, as
    // substrings otherwise.
    bool exact;
    std::vector<std::string> skip;
    bool exclude_should_panic;
    harness::IgnoredSelection ignored;
    const char* expected;
};

TEST(Selection, FollowsFiltersSkipValuesShouldPanicAndIgnoredRules) {
    using enum harness::IgnoredSelection;
    // Exclude still lists the ignored entry, with its flag set; Include and Only return it with
    // the flag cleared. Skip beats a filter: beta passes the filter "beta" but contains "et", so
    // nothing is left. Filters add up without setting the order: "beta" and "one" give "alpha_one
    // beta".
    const SelectionCase cases[] = {
        {"no options", {}, false, {}, false, Exclude,
         "alpha_one alpha_two beta bench_sum delta_panics gamma_ignored(ignored)"},
        {"substring", {"alpha"}, false, {}, false, Exclude, "alpha_one alpha_two"},
        {"empty filter matches all", {""}, false, {}, false, Exclude,
         "alpha_one alpha_two beta bench_sum delta_panics gamma_ignored(ignored)"},
        {"case-sensitive", {"ALPHA"}, false, {}, false, Exclude, ""},
        {"union of filters", {"beta", "one"}, false, {}, false, Exclude, "alpha_one beta"},
        {"exact needs whole name", {"alpha"}, true, {}, false, Exclude, ""},
        {"exact whole name", {"alpha_two"}, true, {}, false, Exclude, "alpha_two"},
        {"skip substring", {}, false, {"alpha"}, false, Exclude,
         "beta bench_sum delta_panics gamma_ignored(ignored)"},
        {"exact skip keeps partial matches", {}, true, {"alpha"}, false, Exclude,
         "alpha_one alpha_two beta bench_sum delta_panics gamma_ignored(ignored)"},
        {"exact skip drops the whole name", {}, true, {"beta"}, false, Exclude,
         "alpha_one alpha_two bench_sum delta_panics gamma_ignored(ignored)"},
        {"filter and skip both match", {"beta"}, false, {"et"}, false, Exclude, ""},
        {"exclude should panic", {}, false, {}, true, Exclude,
         "alpha_one alpha_two beta bench_sum gamma_ignored(ignored)"},
        {"include ignored clears the flag", {"gamma", "beta"}, false, {}, false, Include, "beta gamma_ignored"},
        {"only ignored", {}, false, {}, false, Only, "gamma_ignored"},
        {"only ignored with none left", {"alpha"}, false, {}, false, Only, ""},
    };
    for (const SelectionCase& c : cases) {
        harness::TestOptions options;
        options.filters = c.filters;
        options.exact = c.exact;
        options.skip = c.skip;
        options.exclude_should_panic = c.exclude_should_panic;
        options.ignored_selection = c.ignored;
        // A failed row does not stop the loop, so the label is needed to tell which row it was.
        EXPECT_EQ(selected(options), c.expected) << c.label;
    }
}

TEST(Selection, KindWordTellsBenchmarksFromTests) {
    EXPECT_EQ(harness::kind_word(entry("t", &does_nothing)), "test");
    EXPECT_EQ(harness::kind_word(entry("b", &bench_body)), "benchmark");
}

TEST(EffectiveSeed, GivenSeedWinsClockOnlyWhenShuffling) {
    harness::TestOptions options;
    // The outer value() unwraps the result; the inner nullopt means that no seed applies, as
    // neither option is set.
    EXPECT_EQ(harness::effective_seed(options).value(), std::nullopt);

    options.shuffle_seed = 0;  // a seed alone turns shuffling on, 0 included
    EXPECT_EQ(harness::effective_seed(options).value(), std::optional<std::uint64_t>(0));
    options.shuffle = true;
    options.shuffle_seed = 42;
    EXPECT_EQ(harness::effective_seed(options).value(), std::optional<std::uint64_t>(42));

    // shuffle is still true from the step above, so a seed must now come from the clock. Its
    // number differs between runs, hence only its presence is checked.
    options.shuffle_seed.reset();
    EXPECT_TRUE(harness::effective_seed(options).value().has_value());
}

}  // namespace
}  // namespace loop_test
