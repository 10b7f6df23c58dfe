/*
 * Copies valid UTF-8 as it is and decodes lossily only what fails validation.
 */
#include "harness/internal/text/utf8_repair.hpp"

#include "platform/utf8.hpp"

namespace harness {

std::string repair_utf8(std::string_view bytes) {
    if (platform::is_valid_utf8(bytes)) return std::string(bytes);
    return platform::decode_utf8_lossy(bytes);
}

}  // namespace harness
