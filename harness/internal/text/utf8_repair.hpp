#pragma once
// Bytes that should be UTF-8 text (captured output, child output) made into
// text before anything shows them.

#include <string>
#include <string_view>

namespace harness {

// Each maximal invalid sequence becomes U+FFFD; valid text is unchanged.
std::string repair_utf8(std::string_view bytes);

}  // namespace harness
