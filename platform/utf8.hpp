#pragma once
// UTF-8 validation and lossy decoding: bytes from children, pipes and the
// environment are only shown as text after passing through here.

#include <string>
#include <string_view>

namespace platform {

bool is_valid_utf8(std::string_view bytes);

// Every maximal invalid sequence becomes U+FFFD, as in the WHATWG decoder.
std::string decode_utf8_lossy(std::string_view bytes);

// The length of the valid UTF-8 sequence that bytes (not empty) starts
// with, or, when it starts with an invalid one, the negated length of its
// maximal invalid prefix (at least 1): the unit of the two above, for
// readers that go character by character without allocating.
long utf8_sequence_length(std::string_view bytes) noexcept;

}  // namespace platform
