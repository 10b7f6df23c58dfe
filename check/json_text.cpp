#include "check/json_text.hpp"

namespace check {

std::string describe(const JsonError& error) { return error.description; }

platform::Result<nlohmann::json, JsonError> parse_json_document(std::string_view text) {
    if (text.starts_with("\xEF\xBB\xBF")) {
        return platform::Unexpected{JsonError{"parse error at line 1, column 1: syntax error while parsing value - "
                         "a byte-order mark is not allowed before a JSON text"}};
    }
    try {
        return nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception& error) {
        // A syntax error, or a number too large for a double (out_of_range).
        // Drop the "[json.exception.<kind>.N] " tag; what is left names the
        // line and column of a syntax error, or the number.
        std::string_view what = error.what();
        if (auto tag_end = what.find("] "); what.starts_with("[json.exception.") && tag_end != std::string_view::npos) {
            what.remove_prefix(tag_end + 2);
        }
        return platform::Unexpected{JsonError{std::string(what)}};
    }
}

std::string json_string_inside(std::string_view text) {
    const std::string quoted = nlohmann::json(std::string(text)).dump(-1, ' ', false,
                                                                        nlohmann::json::error_handler_t::replace);
    // The serializer leaves DEL as it is, the one control character it does.
    std::string inside;
    for (char ch : std::string_view(quoted).substr(1, quoted.size() - 2)) {
        if (ch == '\x7f') {
            inside += "\\u007f";
        } else {
            inside += ch;
        }
    }
    return inside;
}

}  // namespace check
