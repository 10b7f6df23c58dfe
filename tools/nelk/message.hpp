#pragma once
// One queued message: its file format, its id, and the line that delivers it.

#include <optional>
#include <string>
#include <string_view>

namespace nelk {

struct Message {
    std::string sender;
    std::string body;
};

// File content: the sender, one line feed, then the body byte for byte.
// Senders never hold a line feed (send refuses them).
std::string encode_message(const Message& message);
std::optional<Message> decode_message(std::string_view bytes);

// A new id, unique across processes, whose sort order is the order of
// sending: wall-clock nanoseconds (zero-padded), process id, counter.
std::string new_message_id();

// The one line, without its terminator, that hands a message to an agent:
// "message from <sender>: <body>". Line feeds and carriage returns inside
// the body are written as \n and \r so a message never spans two lines.
std::string delivery_line(const Message& message);

}  // namespace nelk
