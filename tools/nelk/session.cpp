// Session ids and info.json.
#include "tools/nelk/session.hpp"

#include <nlohmann/json.hpp>

#include "platform/clock.hpp"
#include "platform/fs.hpp"
#include "platform/this_process.hpp"

namespace nelk {

namespace {

constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";

}  // namespace

std::string new_session_id(const Faults& faults) {
    // The faulty prefix holds a quote and a backslash, characters that JSON text must escape.
    std::string prefix = faults.has(Fault::SessionQuote) ? "sess\"q\\uote-" : "sess-";
    return prefix + std::to_string(platform::current_process_id()) + "-" +
           platform::to_decimal(platform::wall_clock_nanos());
}

std::string session_file_text(const SessionInfo& session, std::uint64_t published_ns, const Faults& faults) {
    nlohmann::json info = nlohmann::json::object();
    if (faults.has(Fault::SessionNumber)) {
        // A number here makes read_session_id return nullopt, since it accepts only a string.
        info["session_id"] = session.pid;
    } else {
        info["session_id"] = session.session_id;
    }
    info["name"] = session.name;
    info["pid"] = session.pid;
    info["started_ns"] = session.started_ns;
    info["published_ns"] = published_ns;
    // The object becomes the sole element of an array, so read_session_id finds no object at the
    // top level.
    if (faults.has(Fault::InfoArray)) info = nlohmann::json::array({info});

    // Indent -1 keeps the text on one line. With the replace handler, invalid UTF-8 in a name
    // becomes U+FFFD; the default handler would throw.
    std::string text = info.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    if (faults.has(Fault::InfoBom)) text.insert(0, byte_order_mark);
    return text;
}

Outcome<void> write_session_file(const ListenerPaths& paths, std::string_view text) {
    if (auto written = platform::write_file_atomic(paths.info, text); !written) {
        return platform::Unexpected{problem("cannot write " + paths.info, written.error())};
    }
    return {};
}

std::optional<std::string> read_session_id(const std::string& info_path) {
    auto bytes = platform::read_file(info_path);
    if (!bytes) return std::nullopt;
    std::string_view text = bytes.value();
    // A text shorter than the mark is no special case: substr clips to what is there and the
    // comparison fails.
    if (text.substr(0, byte_order_mark.size()) == byte_order_mark) text.remove_prefix(byte_order_mark.size());

    // With exceptions off, malformed text yields a discarded value, which is not an object, so the
    // next check covers it too.
    nlohmann::json info = nlohmann::json::parse(text, nullptr, false);
    if (!info.is_object()) return std::nullopt;
    auto member = info.find("session_id");
    // The type is checked first because get<std::string> throws on a number.
    if (member == info.end() || !member->is_string()) return std::nullopt;
    return member->get<std::string>();
}

}  // namespace nelk
