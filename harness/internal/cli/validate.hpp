#pragma once
// From scanned arguments to TestOptions: the unlock of unstable options,
// the rules between options, and every check in its fixed order. What one
// option sets on its own is its table row's (option_settings.hpp).

#include <string>

#include "harness/internal/cli/refusal.hpp"
#include "harness/internal/cli/scan.hpp"
#include "harness/internal/model/test_options.hpp"
#include "harness/internal/model/env_reader.hpp"
#include "platform/error.hpp"

namespace harness {

// The first failing check gives its refusal: an option error, or the fatal
// setting of a malformed TEST_SHUFFLE_SEED or threshold variable. Reads
// ALLOW_UNSTABLE_OPTIONS, TEST_NOCAPTURE, TEST_SHUFFLE, TEST_SHUFFLE_SEED
// and the time-threshold variables through env, each only when its option
// leaves it a say. Writes nothing.
platform::Result<TestOptions, Refusal> validate_options(const ScannedArguments& scanned, const EnvReader& env);

}  // namespace harness
