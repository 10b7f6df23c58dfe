// Message files, ids and delivery lines.
#include "tools/nelk/message.hpp"

#include <atomic>

#include "platform/clock.hpp"
#include "platform/this_process.hpp"

namespace nelk {

std::string encode_message(const Message& message) { return message.sender + "\n" + message.body; }

// Splits at the first line feed only: "bob\nhi\nyou" gives sender "bob" and body "hi\nyou". An
// empty body is accepted; bytes without a line feed give nullopt.
std::optional<Message> decode_message(std::string_view bytes) {
    std::size_t newline = bytes.find('\n');
    if (newline == std::string_view::npos) return std::nullopt;
    return Message{std::string(bytes.substr(0, newline)), std::string(bytes.substr(newline + 1))};
}

std::string new_message_id() {
    // Shared by the threads of this process, so two calls that read the same clock value still get
    // different ids.
    static std::atomic<unsigned> counter{0};
    std::string nanos = platform::to_decimal(platform::wall_clock_nanos());
    // Twenty digits last until the year 5138; padded, the texts sort as the
    // numbers do.
    if (nanos.size() < 20) nanos.insert(0, 20 - nanos.size(), '0');
    return nanos + "-" + std::to_string(platform::current_process_id()) + "-" + std::to_string(counter++);
}

// Only the body is escaped. The sender is copied as it stands, so the result is one line only if
// the sender holds no line break.
std::string delivery_line(const Message& message) {
    std::string line = "message from " + message.sender + ": ";
    for (char c : message.body) {
        if (c == '\n') {
            line += "\\n";
        } else if (c == '\r') {
            line += "\\r";
        } else {
            line += c;
        }
    }
    return line;
}

}  // namespace nelk
