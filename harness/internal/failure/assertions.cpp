/*
 * Builds the message of a failed equality assertion from operands already turned into text.
 */
#include "harness/assertions.hpp"

namespace harness {

std::string equality_message(std::string_view left, std::string_view right, const std::string* own_message) {
    std::string text = "assertion `left == right` failed";
    // Null leaves out the colon; an empty message still adds it.
    if (own_message != nullptr) {
        text += ": ";
        text += *own_message;
    }
    text += "\n  left: ";
    text += left;
    text += "\n right: ";
    text += right;
    return text;
}

}  // namespace harness
