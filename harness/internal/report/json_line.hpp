#pragma once
// One JSON event line: "{ ", members "key": value separated by ", ",
// " }" and a line break. Members come out in the order they are added.

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

namespace harness {

class JsonLine {
public:
    // Text values are repaired to UTF-8 and escaped.
    JsonLine& text(std::string_view key, std::string_view value);
    JsonLine& whole(std::string_view key, std::uint64_t value);
    JsonLine& decimal(std::string_view key, double value);
    JsonLine& seconds(std::string_view key, std::chrono::nanoseconds value);
    JsonLine& flag(std::string_view key, bool value);

    std::string finish() const { return text_ + " }\n"; }

private:
    JsonLine& member(std::string_view key, std::string_view raw_value);
    std::string text_ = "{ ";
    bool first_ = true;
};

}  // namespace harness
