#include "platform/win32/command_line.hpp"

#include <cstddef>
#include <utility>

namespace platform::win32 {

namespace {

bool is_blank(wchar_t c) { return c == L' ' || c == L'\t'; }

// Where the run of `c` that starts at `at` ends.
std::size_t end_of_run(std::wstring_view line, std::size_t at, wchar_t c) {
    while (at < line.size() && line[at] == c) ++at;
    return at;
}

// The program and where the text after it starts.
std::pair<std::wstring, std::size_t> split_program(std::wstring_view line) {
    if (line.front() == L'"') {
        const std::size_t close = line.find(L'"', 1);
        if (close == std::wstring_view::npos) return {std::wstring(line.substr(1)), line.size()};
        return {std::wstring(line.substr(1, close - 1)), close + 1};
    }
    std::size_t end = 0;
    while (end < line.size() && !is_blank(line[end])) ++end;
    return {std::wstring(line.substr(0, end)), end};
}

}  // namespace

std::vector<std::wstring> split_command_line(std::wstring_view line) {
    std::vector<std::wstring> arguments;
    if (line.empty()) return arguments;
    auto [program, at] = split_program(line);
    arguments.push_back(std::move(program));

    std::wstring argument;
    bool begun = false;
    bool quoted = false;
    while (at < line.size()) {
        const wchar_t c = line[at];
        if (is_blank(c) && !quoted) {
            if (begun) arguments.push_back(std::exchange(argument, std::wstring()));
            begun = false;
            ++at;
            continue;
        }
        begun = true;
        if (c == L'\\') {
            const std::size_t end = end_of_run(line, at, L'\\');
            const std::size_t count = end - at;
            if (end < line.size() && line[end] == L'"') {
                argument.append(count / 2, L'\\');
                if (count % 2 == 1) {
                    argument += L'"';
                    at = end + 1;
                } else {
                    at = end;
                }
            } else {
                argument.append(count, L'\\');
                at = end;
            }
            continue;
        }
        if (c == L'"') {
            const std::size_t end = end_of_run(line, at, L'"');
            const std::size_t seen = end - at + (quoted ? 1 : 0);
            argument.append(seen / 3, L'"');
            quoted = seen % 3 == 1;
            at = end;
            continue;
        }
        argument += c;
        ++at;
    }
    if (begun) arguments.push_back(std::move(argument));
    return arguments;
}

}  // namespace platform::win32
