// Which tests a run selects and in which order: filters, --exact, --skip,
// the ignored selections, and the shuffle with a given seed.
#include "run_case.hpp"
#include "sample_texts.hpp"

namespace {

using e2e::RunCase;
using e2e::unlocked;
using e2e::sample::summary;

// A passing run of the named tests, in the order given.
std::string passing_run(const std::vector<std::string>& names, const std::string& seed_note = "") {
    // Just a count of one takes the singular: no names give "running 0 tests", one gives "running
    // 1 test". The seed note goes on the same line, before its newline.
    std::string out = "\nrunning " + std::to_string(names.size()) + (names.size() == 1 ? " test" : " tests") +
                      seed_note + "\n";
    for (const std::string& name : names) out += "test " + name + " ... ok\n";
    // Whatever was not selected counts as filtered out, whether a filter or --skip dropped it: two
    // names give 2 passed and 16 - 2 = 14 filtered out.
    const int selected = static_cast<int>(names.size());
    return out + summary(true, selected, 0, 0, 0, e2e::sample::test_count - selected);
}

// With one thread the tests finish in the order they start, so the result lines show the selection
// order. The selection is a copy, which leaves shared lists such as shuffled_group unchanged.
std::vector<std::string> args_of(std::vector<std::string> selection) {
    selection.insert(selection.begin(), {"--test-threads", "1"});
    return selection;
}

// Orders worked out independently of the harness, from the shuffle's
// definition (SipHash-1-3 with a zero key over the names, then over the
// seed), for the five tests that `bench_ pass_ print_` selects.
const std::vector<std::string> shuffled_group = {"-Z", "unstable-options", "bench_", "pass_", "print_"};

// The seed goes last, after the filters: "42" gives --test-threads 1 -Z unstable-options bench_
// pass_ print_ --shuffle-seed 42.
std::vector<std::string> with_seed(const char* seed) {
    std::vector<std::string> args = args_of(shuffled_group);
    args.push_back("--shuffle-seed");
    args.push_back(seed);
    return args;
}

class SampleSelection : public ::testing::TestWithParam<RunCase> {};

TEST_P(SampleSelection, RunsTheSelectedTestsInOrder) { e2e::expect_run(e2e::sample::program, GetParam()); }

// Without a shuffle the tests run in name order, not filter order: print_ before pass_simple still
// runs pass_simple first. --exact applies to --skip as well, so in skip_exact the text pass_ drops
// neither test, while a skip that matches wins over a filter that matches. Benchmarks in the
// shuffled rows run like tests and count as passed, with 0 measured. The shuffle rows need
// unlocked for their unstable options, and the largest seed is 2^64 - 1.
INSTANTIATE_TEST_SUITE_P(
    Selections, SampleSelection,
    ::testing::Values(
        RunCase{"substring", args_of({"pass_"}), {}, 0, passing_run({"pass_prints", "pass_simple"})},
        RunCase{"union_of_filters", args_of({"print_", "pass_simple"}), {}, 0,
                passing_run({"pass_simple", "print_from_spawned_thread"})},
        RunCase{"exact_needs_the_whole_name", args_of({"--exact", "pass_"}), {}, 0, passing_run({})},
        RunCase{"exact_whole_name", args_of({"--exact", "pass_simple"}), {}, 0, passing_run({"pass_simple"})},
        RunCase{"skip_by_substring", args_of({"pass_", "--skip", "prints"}), {}, 0, passing_run({"pass_simple"})},
        RunCase{"skip_exact", args_of({"--exact", "pass_prints", "pass_simple", "--skip", "pass_"}), {}, 0,
                passing_run({"pass_prints", "pass_simple"})},
        RunCase{"filter_and_skip_both_match", args_of({"pass_simple", "--skip", "simple"}), {}, 0, passing_run({})},
        RunCase{"only_ignored_run", args_of({"--ignored"}), {}, 0, passing_run({"ignore_plain", "ignore_with_reason"})},
        RunCase{"ignored_included", args_of({"--include-ignored", "ignore_", "pass_simple"}), {}, 0,
                passing_run({"ignore_plain", "ignore_with_reason", "pass_simple"})},
        RunCase{"shuffle_seed_42", with_seed("42"), {unlocked}, 0,
                passing_run({"bench_sum_vector", "print_from_spawned_thread", "pass_prints", "bench_nothing",
                             "pass_simple"},
                            " (shuffle seed: 42)")},
        RunCase{"shuffle_seed_0", with_seed("0"), {unlocked}, 0,
                passing_run({"pass_simple", "print_from_spawned_thread", "bench_sum_vector", "pass_prints",
                             "bench_nothing"},
                            " (shuffle seed: 0)")},
        RunCase{"shuffle_seed_largest", with_seed("18446744073709551615"), {unlocked}, 0,
                passing_run({"pass_prints", "bench_sum_vector", "print_from_spawned_thread", "pass_simple",
                             "bench_nothing"},
                            " (shuffle seed: 18446744073709551615)")},
        RunCase{"shuffle_seed_from_environment", args_of(shuffled_group), {unlocked, {"TEST_SHUFFLE_SEED", "7"}}, 0,
                passing_run({"pass_simple", "pass_prints", "bench_sum_vector", "bench_nothing",
                             "print_from_spawned_thread"},
                            " (shuffle seed: 7)")}),
    e2e::case_name);

}  // namespace
