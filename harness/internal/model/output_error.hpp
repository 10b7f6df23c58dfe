#pragma once
// What a report operation gives back: nothing, or the output error that
// ends the run or the listing.

#include "platform/error.hpp"

namespace harness {

using OutputResult = platform::Result<void>;

}  // namespace harness
