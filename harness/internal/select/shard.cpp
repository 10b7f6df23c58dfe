/*
 * Works out from two environment variables which share of the tests this run takes, then picks
 * that share. read_shard checks the pair in full before it builds a Shard, and take_shard relies
 * on that: it divides by the total without looking at it again.
 */
#include "harness/internal/select/shard.hpp"

#include <utility>

#include "harness/internal/model/environment_variables.hpp"
#include "harness/internal/text/numbers.hpp"

namespace harness {

namespace {

// As texts, which the messages are put together from.
const std::string total_variable(variables::test_total_shards);
const std::string index_variable(variables::test_shard_index);

}  // namespace

platform::Result<std::optional<Shard>, std::string> read_shard(const EnvReader& env) {
    const platform::EnvVar total = env(total_variable);
    const platform::EnvVar index = env(index_variable);
    if (!total.is_set() && !index.is_set()) return std::optional<Shard>();
    if (!total.is_set()) {
        return platform::Unexpected{std::string(index_variable) + " is `" + index.value + "`, but " + total_variable +
                                    " is not set."};
    }
    if (!index.is_set()) {
        return platform::Unexpected{std::string(total_variable) + " is `" + total.value + "`, but " + index_variable +
                                    " is not set."};
    }
    auto shards = parse_decimal_u64(total.value);
    // Zero is caught here so that the message names the total; the next check would blame the
    // index, as no number is below 0.
    if (!shards || shards.value() == 0) {
        return platform::Unexpected{std::string(total_variable) + " is `" + total.value +
                                    "`, should be a positive integer."};
    }
    auto position = parse_decimal_u64(index.value);
    if (!position || position.value() >= shards.value()) {
        return platform::Unexpected{std::string(index_variable) + " is `" + index.value +
                                    "`, should be a number below " + total_variable + " (" + total.value + ")."};
    }
    return std::optional<Shard>(Shard{position.value(), shards.value()});
}

std::vector<RegisteredTest> take_shard(std::vector<RegisteredTest> selected, Shard shard) {
    std::vector<RegisteredTest> taken;
    // The extra one covers the remainder: 10 tests over 4 shards reserve 3 places, and shard 0
    // takes positions 0, 4 and 8.
    taken.reserve(selected.size() / shard.total + 1);
    for (std::size_t i = 0; i < selected.size(); ++i) {
        // With more shards than tests some shards get nothing: of 2 tests over 5 shards, index 3
        // takes none.
        if (i % shard.total == shard.index) taken.push_back(std::move(selected[i]));
    }
    return taken;
}

}  // namespace harness
