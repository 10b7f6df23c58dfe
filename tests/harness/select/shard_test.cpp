// Sharding by the environment: which variables make a shard, the messages
// for those that cannot, and that the shards of a selection share it out
// with each test in exactly one.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "harness/internal/select/shard.hpp"
#include "tests/harness/test_entries.hpp"

namespace loop_test {
namespace {

// The map is captured by value, so the reader still works after this function's parameter is gone.
harness::EnvReader environment(std::map<std::string, std::string> variables) {
    return [variables](std::string_view name) {
        // The map's default comparison takes no string_view, so the key has to be built as a
        // string.
        auto found = variables.find(std::string(name));
        // A default EnvVar stands for an unset variable; the tests for a missing variable rely on
        // that.
        if (found == variables.end()) return platform::EnvVar{};
        return platform::EnvVar{platform::EnvVar::State::Set, found->second};
    };
}

TEST(ReadShard, NoVariablesNoShard) {
    auto shard = harness::read_shard(environment({}));
    // Two layers: the outer result says that reading succeeded, the inner optional whether there
    // is a shard. Having none is a success, not an error.
    ASSERT_TRUE(shard);
    EXPECT_FALSE(shard.value().has_value());
}

TEST(ReadShard, NotUnicodeCountsAsUnset) {
    // Gives the same answer for every name, so both variables count as unset and the error for a
    // lone variable does not arise.
    auto shard = harness::read_shard([](std::string_view) { return platform::EnvVar{platform::EnvVar::State::NotUnicode, {}}; });
    ASSERT_TRUE(shard);
    EXPECT_FALSE(shard.value().has_value());
}

TEST(ReadShard, BothVariablesMakeTheShard) {
    auto shard = harness::read_shard(environment({{"TEST_TOTAL_SHARDS", "3"}, {"TEST_SHARD_INDEX", "2"}}));
    ASSERT_TRUE(shard);
    ASSERT_TRUE(shard.value().has_value());
    EXPECT_EQ(shard.value()->index, 2u);
    EXPECT_EQ(shard.value()->total, 3u);
}

TEST(ReadShard, NamesWhatIsWrong) {
    struct Case {
        std::map<std::string, std::string> variables;
        std::string message;
    };
    // A lone variable is an error either way round. A total of 0 is reported as such even though
    // index 0 is not below it either. The index counts from 0, so with a total of 2 the value 2 is
    // already out of range.
    const Case cases[] = {
        {{{"TEST_SHARD_INDEX", "1"}}, "TEST_SHARD_INDEX is `1`, but TEST_TOTAL_SHARDS is not set."},
        {{{"TEST_TOTAL_SHARDS", "4"}}, "TEST_TOTAL_SHARDS is `4`, but TEST_SHARD_INDEX is not set."},
        {{{"TEST_TOTAL_SHARDS", "0"}, {"TEST_SHARD_INDEX", "0"}}, "TEST_TOTAL_SHARDS is `0`, should be a positive integer."},
        {{{"TEST_TOTAL_SHARDS", "two"}, {"TEST_SHARD_INDEX", "0"}},
         "TEST_TOTAL_SHARDS is `two`, should be a positive integer."},
        {{{"TEST_TOTAL_SHARDS", "2"}, {"TEST_SHARD_INDEX", "2"}},
         "TEST_SHARD_INDEX is `2`, should be a number below TEST_TOTAL_SHARDS (2)."},
        {{{"TEST_TOTAL_SHARDS", "2"}, {"TEST_SHARD_INDEX", "-1"}},
         "TEST_SHARD_INDEX is `-1`, should be a number below TEST_TOTAL_SHARDS (2)."},
    };
    for (const Case& c : cases) {
        auto shard = harness::read_shard(environment(c.variables));
        // Must stop here on success, since error() is only meaningful on a failed result.
        ASSERT_FALSE(shard) << c.message;
        EXPECT_EQ(shard.error(), c.message);
    }
}

TEST(TakeShard, EveryTestFallsToExactlyOneShard) {
    std::vector<harness::RegisteredTest> selected;
    const char* const names[] = {"a", "b", "c", "d", "e", "f", "g"};
    for (const char* name : names) selected.push_back(entry(name, &does_nothing));
    // Covers one shard for everything, uneven splits, one test per shard with 7, and 9 shards for
    // 7 tests, where at least two stay empty.
    for (std::uint64_t total : {1u, 2u, 3u, 7u, 9u}) {
        std::map<std::string, int> runs;
        for (std::uint64_t index = 0; index < total; ++index) {
            for (const harness::RegisteredTest& test : harness::take_shard(selected, {index, total})) {
                ++runs[std::string(test.descriptor.name)];
            }
        }
        SCOPED_TRACE("total " + std::to_string(total));
        // A test that no shard took has no key in runs, so the loop below would miss it; the size
        // check catches it. The loop then catches a test taken twice.
        ASSERT_EQ(runs.size(), std::size(names));
        for (const auto& [name, count] : runs) EXPECT_EQ(count, 1) << name;
    }
    std::string second;
    // Tests are dealt out in turn, not in blocks: shard 1 of 3 takes positions 1 and 4, counted
    // from 0, which are b and e.
    for (const harness::RegisteredTest& test : harness::take_shard(selected, {1, 3})) second += test.descriptor.name;
    EXPECT_EQ(second, "be");
}

}  // namespace
}  // namespace loop_test
