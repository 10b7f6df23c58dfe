#pragma once
// Matching the arguments against the option table, and the check that no
// option but a repeatable one was given twice.

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "harness/internal/cli/option_table.hpp"
#include "platform/args.hpp"
#include "platform/error.hpp"

namespace harness {

struct ScannedArguments {
    // One entry per occurrence, indexed by OptionId; a flag's entry is empty.
    std::array<std::vector<std::string>, option_count> occurrences;
    // Arguments that are not options, in command-line order.
    std::vector<std::string> free_arguments;

    std::size_t count(OptionId id) const { return occurrences[static_cast<std::size_t>(id)].size(); }
    bool given(OptionId id) const { return count(id) > 0; }
    // The value of the first occurrence.
    std::optional<std::string_view> value(OptionId id) const {
        const auto& values = occurrences[static_cast<std::size_t>(id)];
        if (values.empty()) return std::nullopt;
        return values.front();
    }
    const std::vector<std::string>& values(OptionId id) const {
        return occurrences[static_cast<std::size_t>(id)];
    }
};

// Scans the arguments that follow the program name, left to right. The
// first problem ends the scan; its message names the option as written,
// without dashes. An argument that is not valid Unicode is refused: it
// could be neither matched as an option nor used as a filter or value.
platform::Result<ScannedArguments, std::string> scan_arguments(std::span<const platform::Argument> arguments);

// The first option, in table order, that is not repeatable and was given
// more than once, as its message; nothing when there is none.
std::optional<std::string> check_occurrences(const ScannedArguments& scanned);

}  // namespace harness
