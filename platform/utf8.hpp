#pragma once
// UTF-8 validation and lossy decoding: bytes from children, pipes and the
// environment are only shown as text after passing through here.

#include <string>
#include <string_view>

namespace platform {

bool is_valid_utf8(std::string_view bytes);

// Every maximal invalid sequence becomes U+FFFD, as in the WHATWG decoder.
std::string decode_utf8_lossy(std::string_view bytes);

}  // namespace platform
