// Which registered tests a run or a listing takes, and the seed in force.
#include "harness/internal/select/selection.hpp"

#include <algorithm>

#include "platform/clock.hpp"

namespace harness {

namespace {

// Without exact, an empty pattern matches every name, since find returns 0 for it; with exact it
// matches only an empty name.
bool matches(std::string_view name, std::string_view pattern, bool exact) {
    return exact ? name == pattern : name.find(pattern) != std::string_view::npos;
}

// False for an empty list: select_tests therefore tests filters for emptiness first, while an
// empty skip list needs no such test.
bool matches_any(std::string_view name, const std::vector<std::string>& patterns, bool exact) {
    return std::any_of(patterns.begin(), patterns.end(),
                       [&](const std::string& pattern) { return matches(name, pattern, exact); });
}

}  // namespace

std::vector<RegisteredTest> select_tests(const TestOptions& options, std::span<const RegisteredTest> table) {
    std::vector<RegisteredTest> selected;
    selected.reserve(table.size());
    for (const RegisteredTest& entry : table) {
        const std::string_view name = entry.descriptor.name;
        if (!options.filters.empty() && !matches_any(name, options.filters, options.exact)) continue;
        // Skip values are tried after the filters and win over them: a name that matches both is
        // dropped.
        if (matches_any(name, options.skip, options.exact)) continue;
        if (options.exclude_should_panic && entry.descriptor.should_panic.expects_failure()) continue;
        // The ignore flag is changed on this copy, so the registered table keeps its own for later
        // selections.
        RegisteredTest kept = entry;
        switch (options.ignored_selection) {
            case IgnoredSelection::Exclude:
                break;
            case IgnoredSelection::Include:
                kept.descriptor.ignore = false;
                break;
            case IgnoredSelection::Only:
                // This continue belongs to the loop, not the switch: a test that is not marked
                // ignored is left out.
                if (!kept.descriptor.ignore) continue;
                kept.descriptor.ignore = false;
                break;
        }
        selected.push_back(kept);
    }
    return selected;
}

platform::Result<std::optional<std::uint64_t>, FatalSetting> effective_seed(const TestOptions& options) {
    // A given seed counts even when shuffle is off, so a caller sees a seed whenever either option
    // asks for one.
    if (options.shuffle_seed) return options.shuffle_seed;
    if (!options.shuffle) return std::optional<std::uint64_t>();
    platform::uint128 nanos = 0;
    if (!platform::wall_clock_nanos_checked(nanos)) {
        return platform::Unexpected{
            FatalSetting("Failed to get system time: the clock is set before 1970-01-01 00:00:00 UTC")};
    }
    return std::optional<std::uint64_t>(static_cast<std::uint64_t>(nanos));
}

std::string_view kind_word(const RegisteredTest& test) {
    return test.is_benchmark() ? "benchmark" : "test";
}

}  // namespace harness
