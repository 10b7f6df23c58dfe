#pragma once
// Sharding as CI systems that split one suite over several machines ask for
// it through the environment alone (Bazel's protocol): TEST_TOTAL_SHARDS
// runs of the same executable, each with its TEST_SHARD_INDEX, run every
// selected test exactly once between them. Without TEST_TOTAL_SHARDS a run
// is whole, as if the protocol did not exist.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "harness/internal/model/env_reader.hpp"
#include "harness/registration.hpp"
#include "platform/error.hpp"

namespace harness {

struct Shard {
    std::uint64_t index = 0;  // below total
    std::uint64_t total = 1;
};

// The shard of this run: none when neither variable is set (a value that is
// not valid Unicode counts as unset); the message that names the fault when
// only one is set, a value is no number, the total is 0, or the index is not
// below the total.
platform::Result<std::optional<Shard>, std::string> read_shard(const EnvReader& env);

// The selected tests that fall to this shard, in their order: the i-th of
// them (from 0) when i mod total is the index. Each test falls to exactly one
// shard of the same selection.
std::vector<RegisteredTest> take_shard(std::vector<RegisteredTest> selected, Shard shard);

}  // namespace harness
